#include "platform/libs/taxforms/Deklaracja.h"

#include "platform/libs/print/Druk.h"
#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

namespace zv {

std::optional<Deklaracja> Deklaracja::zMemo(const std::string &xml)
{
    auto doc = XmlDocument::loadText(xml);
    if (!doc || doc->root().name() != "Deklaracja")
        return std::nullopt;
    const XmlElement root = doc->root();
    Deklaracja d;
    d.m_symbol = text::trim(root.attribute("symbol").value_or(""));
    d.m_okres = text::trim(root.attribute("okres").value_or(""));
    d.m_nazwa = d.m_symbol + " " + d.m_okres;
    if (const XmlElement p = root.child("Podatnik"); !p.isEmpty()) {
        d.m_podatnikPodany = true;
        d.m_podatnik.osobaFizyczna = text::upper(p.attribute("osobaFizyczna").value_or("")) == "T";
        d.m_podatnik.imiePierwsze = p.attribute("imie").value_or("");
        d.m_podatnik.nazwisko = p.attribute("nazwisko").value_or("");
        d.m_podatnik.pelnaNazwa = p.attribute("pelnaNazwa").value_or("");
        d.m_podatnik.nip = p.attribute("nip").value_or("");
    }
    for (const XmlElement &p : root.children("Pozycja")) {
        const auto kwota = Decimal::parse(text::trim(p.attribute("kwota").value_or("")));
        d.m_pozycje.emplace_back(p.attribute("opis").value_or(""), kwota ? ZLOTY(*kwota) : "");
    }
    if (const XmlElement k = root.child("DoZaplaty"); !k.isEmpty())
        d.m_kwota = Decimal::parse(text::trim(k.text()));
    return d;
}

PrintedList Deklaracja::wydruk() const
{
    PrintedList list;
    list.title = m_nazwa;
    const std::string nazwa =
        m_podatnik.osobaFizyczna ? text::trim(m_podatnik.imiePierwsze) + " " + text::trim(m_podatnik.nazwisko)
                                 : text::trim(m_podatnik.pelnaNazwa);
    list.details = {
        {"Formularz", m_symbol}, {"Okres", m_okres}, {"Podatnik", nazwa}, {"NIP", m_podatnik.nip}};
    list.headings = {"Pozycja", "Kwota"};
    list.widths = {50, 16};
    for (const auto &[opis, kwota] : m_pozycje)
        list.rows.push_back({opis, kwota});
    if (m_kwota)
        list.rows.push_back({"Do zapłaty", ZLOTY(*m_kwota)});
    return list;
}

} // namespace zv
