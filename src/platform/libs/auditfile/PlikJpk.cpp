#include "platform/libs/auditfile/PlikJpk.h"

#include "platform/libs/print/Druk.h"
#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

#include <functional>

namespace zv {
namespace {

std::string localName(const std::string &name)
{
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Every element below `from`, depth first, with the local name.
void each(const XmlElement &from, std::string_view name, const std::function<void(const XmlElement &)> &visit)
{
    for (const XmlElement &child : from.children()) {
        if (localName(child.name()) == name)
            visit(child);
        each(child, name, visit);
    }
}

XmlElement first(const XmlElement &from, std::string_view name)
{
    XmlElement found;
    each(from, name, [&found](const XmlElement &e) {
        if (found.isEmpty())
            found = e;
    });
    return found;
}

Decimal number(const XmlElement &e)
{
    if (e.isEmpty())
        return {};
    return Decimal::parse(text::trim(e.text())).value_or(Decimal());
}

} // namespace

std::optional<PlikJpk> PlikJpk::wczytaj(std::string_view xml)
{
    auto doc = XmlDocument::loadText(xml);
    if (!doc)
        return std::nullopt;
    const XmlElement root = doc->root();
    if (root.isEmpty() || localName(root.name()) != "JPK")
        return std::nullopt;
    PlikJpk plik;
    const XmlElement naglowek = first(root, "KodFormularza");
    plik.kodSystemowy = naglowek.isEmpty() ? std::string() : naglowek.attribute("kodSystemowy").value_or("");
    const XmlElement deklaracja = first(root, "Deklaracja");
    plik.posiadaCzescDeklaracyjna = !deklaracja.isEmpty();
    if (!deklaracja.isEmpty())
        plik.m_naPoczet = number(first(deklaracja, "P_560"));
    const XmlElement podmiot = first(root, "Podmiot1");
    if (!podmiot.isEmpty()) {
        plik.nip = text::trim(first(podmiot, "NIP").isEmpty() ? "" : first(podmiot, "NIP").text());
        const XmlElement pelna = first(podmiot, "PelnaNazwa");
        if (!pelna.isEmpty()) {
            plik.nazwaPelna = text::trim(pelna.text());
        } else {
            const XmlElement imie = first(podmiot, "ImiePierwsze"), nazwisko = first(podmiot, "Nazwisko");
            plik.nazwaPelna = text::trim((imie.isEmpty() ? "" : text::trim(imie.text())) + " " +
                                         (nazwisko.isEmpty() ? "" : text::trim(nazwisko.text())));
        }
    }
    each(root, "SprzedazWiersz", [&plik](const XmlElement &row) {
        ++plik.m_sprzedaz;
        if (!number(first(row, "K_21")).isZero() || !number(first(row, "K_23")).isZero())
            plik.wymagaVATUE = true;
    });
    each(root, "ZakupWiersz", [&plik](const XmlElement &) { ++plik.m_zakupy; });
    return plik;
}

Result<std::string> PlikJpk::drukuj() const
{
    PrintedList list;
    list.title = "JPK " + kodSystemowy;
    list.headings = {"Pozycja", "Wartość"};
    list.widths = {30, 50};
    list.rows = {{"Podatnik", nazwaPelna},
                 {"NIP", nip},
                 {"Wiersze sprzedaży", std::to_string(m_sprzedaz)},
                 {"Wiersze zakupów", std::to_string(m_zakupy)}};
    return drukujDokument(list, text::trim(kodSystemowy).empty() ? "JPK_VAT" : text::trim(kodSystemowy));
}

std::string PlikJpk::formatujZakres(const Date &od, const Date &doDnia)
{
    return od.format('.') + " - " + doDnia.format('.');
}

bool PlikJpk::celZlozeniaKorekta(int cel)
{
    return cel == 2;
}

Result<std::string> DRUKUJUPO(std::string_view upo, const std::string &tytul)
{
    PrintedList list;
    list.title = "UPO " + tytul;
    list.headings = {"Element", "Wartość"};
    list.widths = {30, 60};
    if (auto doc = XmlDocument::loadText(upo)) {
        std::function<void(const XmlElement &)> walk = [&](const XmlElement &e) {
            const std::string value = text::trim(e.text());
            if (!value.empty())
                list.rows.push_back({localName(e.name()), value});
            for (const XmlElement &child : e.children())
                walk(child);
        };
        walk(doc->root());
    }
    return drukujDokument(list, "UPO " + tytul);
}

} // namespace zv
