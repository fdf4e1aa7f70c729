#include "partner_editor/PartnerLibraries.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

namespace zv {

PartnerEditorServices &partnerEditorServices()
{
    static PartnerEditorServices services;
    return services;
}

Array okresyZwolnieniaJakoTablica(const OkresyZwolnienia &periods)
{
    Array rows;
    for (const OkresZwolnienia &p : periods)
        rows.push_back(Value(Array{Value(p.powod), Value(p.od), Value(p.doDnia), Value(p.kodChoroby)}));
    return rows;
}

OkresyZwolnienia okresyZwolnieniaZTablicy(const Array &rows)
{
    OkresyZwolnienia periods;
    for (const Value &row : rows) {
        if (!row.isArray() || row.asArray().size() < 3)
            continue;
        const Array &r = row.asArray();
        OkresZwolnienia p;
        p.powod = r[0].isText() ? r[0].asText() : std::string();
        p.od = r[1].isDate() ? r[1].asDate() : Date();
        p.doDnia = r[2].isDate() ? r[2].asDate() : Date();
        p.kodChoroby = r.size() > 3 && r[3].isNumber() ? static_cast<int>(r[3].asNumber().toInteger()) : 0;
        periods.push_back(std::move(p));
    }
    return periods;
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

bool toOsobaWspolpracujaca(std::string_view titleCode)
{
    // The collaborating person's titles: 0511xx.
    return text::trim(titleCode).starts_with("0511");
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

OsobaZRejestru osobaZRejestru(const ObjectRef &entry)
{
    OsobaZRejestru w;
    if (!entry)
        return w;
    auto member = [&](const char *name) {
        const Value v = entry->respondsTo(name) ? entry->get(name) : Value();
        return v.isText() ? v.asText() : std::string();
    };
    w.Nazwisko = member("Nazwisko");
    w.Imie = member("Imie");
    w.NIP = member("NIP");
    w.Adres = member("Adres");
    w.KodPocztowy = member("KodPocztowy");
    w.Miejscowosc = member("Miejscowosc");
    w.Kraj = member("Kraj");
    w.Wojewodztwo = member("Wojewodztwo");
    w.Powiat = member("Powiat");
    w.Gmina = member("Gmina");
    w.DataRozpoczeciaDzialalnosci = member("DataRozpoczeciaDzialalnosci");
    return w;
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
