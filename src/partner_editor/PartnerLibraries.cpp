#include "partner_editor/PartnerLibraries.h"

#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

namespace zv {

PartnerEditorServices &partnerEditorServices()
{
    static PartnerEditorServices services;
    return services;
}

std::string okresyZwolnieniaDoXML(const OkresyZwolnienia &periods)
{
    XmlDocument doc;
    XmlElement root = doc.addElement("OkresyZwolnienia");
    for (const OkresZwolnienia &p : periods) {
        XmlElement e = root.addElement("Okres");
        e.setAttribute("powod", p.powod);
        e.setAttribute("od", p.od.toStored());
        e.setAttribute("do", p.doDnia.toStored());
        e.setAttribute("kodChoroby", std::to_string(p.kodChoroby));
    }
    return doc.toText();
}

OkresyZwolnienia okresyZwolnieniaZXML(const std::string &xml)
{
    OkresyZwolnienia periods;
    if (text::isBlank(xml))
        return periods;
    auto doc = XmlDocument::loadText(xml);
    if (!doc)
        return periods;
    auto date = [](const std::optional<std::string> &t) {
        auto d = t ? Date::fromStored(*t) : Result<Date>(Date());
        return d ? *d : Date();
    };
    for (const XmlElement &e : doc->root().children("Okres")) {
        OkresZwolnienia p;
        p.powod = e.attribute("powod").value_or("");
        p.od = date(e.attribute("od"));
        p.doDnia = date(e.attribute("do"));
        p.kodChoroby = static_cast<int>(text::toNumber(e.attribute("kodChoroby").value_or("0")).toInteger());
        periods.push_back(std::move(p));
    }
    return periods;
}

Date peselBirthDate(std::string_view pesel)
{
    if (pesel.size() != 11)
        return {};
    for (char c : pesel) {
        if (c < '0' || c > '9')
            return {};
    }
    auto two = [&](std::size_t at) { return (pesel[at] - '0') * 10 + (pesel[at + 1] - '0'); };
    int yy = two(0);
    int mm = two(2);
    const int dd = two(4);
    // The month carries the century: +80 the 1800s, +0 the 1900s, +20 the
    // 2000s, +40 the 2100s, +60 the 2200s.
    static constexpr int kCenturies[] = {1900, 2000, 2100, 2200, 1800};
    const int century = kCenturies[(mm / 20) % 5];
    mm %= 20;
    const int year = century + yy;
    if (!Date::isValid(year, mm, dd))
        return {};
    return Date::fromYmd(year, mm, dd);
}

bool toOsobaWspolpracujaca(std::string_view titleCode)
{
    // The collaborating person's titles: 0511xx.
    return text::trim(titleCode).starts_with("0511");
}

Date dataPowrotuNaPKPiR()
{
    auto &hook = partnerEditorServices().dataPowrotuNaPKPiR;
    return hook ? hook() : Date();
}

std::optional<Decimal> przychodRoku(int year)
{
    auto &hook = partnerEditorServices().przychodRoku;
    return hook ? hook(year) : std::nullopt;
}

Decimal skladkiSpoleczneZaliczoneDoPKPiR(std::string_view pesel, int year)
{
    auto &hook = partnerEditorServices().skladkiZaliczoneDoPKPiR;
    return hook ? hook(std::string(pesel), year) : Decimal();
}

Decimal skladkiSpoleczneOdliczoneWRoku(std::string_view pesel, int year)
{
    auto &hook = partnerEditorServices().skladkiOdliczoneWRoku;
    return hook ? hook(std::string(pesel), year) : Decimal();
}

Date parsujDate(std::string_view textDate)
{
    const std::string t = text::trim(textDate);
    if (t.size() == 10 && t[4] == '-') {
        if (auto d = Date::parse(t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4)))
            return *d;
        return {};
    }
    for (char sep : {'.', '-', '/'}) {
        if (auto d = Date::parse(t, sep))
            return *d;
    }
    return {};
}

std::string zloty(const Decimal &amount)
{
    std::string digits = amount.rounded(2).toString();
    std::string sign;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    const auto dot = digits.find('.');
    std::string whole = digits.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? "00" : digits.substr(dot + 1);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += whole[i];
    }
    return sign + grouped + "," + fraction + " zł";
}

} // namespace zv
