#include "platform/libs/taxforms/DokumentZUS.h"

#include "platform/db/Table.h"
#include "platform/libs/print/Druk.h"
#include "platform/runtime/Text.h"
#include "platform/services/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zv {
namespace {

Decimal kwota(const XmlElement &e)
{
    return Decimal::parse(text::trim(e.attribute("kwota").value_or(""))).value_or(Decimal());
}

bool toWspolnik(const std::string &pesel, const Wspolnik &w)
{
    return !pesel.empty() && (pesel == w.zusPESEL || pesel == w.pesel);
}

} // namespace

std::optional<DokumentZUS> DokumentZUS::zRekordu(const Table &archiwum)
{
    const int dp = archiwum.fieldIndex("DP");
    if (dp < 0 || archiwum.eof())
        return std::nullopt;
    auto tekst = archiwum.getMemo(dp);
    return tekst ? zXml(*tekst) : std::nullopt;
}

std::optional<DokumentZUS> DokumentZUS::zXml(const std::string &dp)
{
    auto doc = XmlDocument::loadText(dp);
    if (!doc)
        return std::nullopt;
    const XmlElement root = doc->root();
    if (root.name() != "ZUSDRA" && root.name() != "ZUSRCA")
        return std::nullopt;
    DokumentZUS d;
    d.m_rca = root.name() == "ZUSRCA";
    d.cIdentyfikatorRaportu = text::trim(root.attribute("identyfikator").value_or(""));
    d.cNazwaSkrocona = root.attribute("nazwaSkrocona").value_or("");
    d.cNIP = root.attribute("nip").value_or("");
    d.cPESEL = root.attribute("pesel").value_or("");
    if (auto n = root.attribute("ubezpieczonych"); n && !text::isBlank(*n))
        d.m_ubezpieczonych = std::atoi(n->c_str());
    for (const XmlElement &p : root.children("Pozycja"))
        d.m_pozycje.emplace_back(p.attribute("opis").value_or(""), kwota(p));
    for (const XmlElement &o : root.children("Ubezpieczony"))
        d.m_osoby.push_back({text::trim(o.attribute("pesel").value_or("")),
                             text::trim(o.attribute("nazwisko").value_or("")) + " " +
                                 text::trim(o.attribute("imie").value_or("")),
                             kwota(o)});
    if (const XmlElement k = root.child("DoZaplaty"); !k.isEmpty())
        d.m_doZaplaty = Decimal::parse(text::trim(k.text()));
    return d;
}

std::optional<Decimal> DokumentZUS::doZaplaty(const Wspolnik *wspolnik) const
{
    if (!m_rca)
        return m_doZaplaty;
    Decimal suma;
    for (const Ubezpieczony &o : m_osoby) {
        if (wspolnik && toWspolnik(o.pesel, *wspolnik))
            suma += o.kwota;
    }
    return suma;
}

std::optional<int> DokumentZUS::liczbaUbezpieczonych() const
{
    return m_rca ? std::nullopt : m_ubezpieczonych;
}

std::optional<std::pair<int, int>>
DokumentZUS::liczbaWspolnikowINiewspolnikow(const std::vector<Wspolnik> &wspolnicy) const
{
    if (!m_rca)
        return std::nullopt;
    std::pair<int, int> n{0, 0};
    for (const Ubezpieczony &o : m_osoby) {
        const bool wspolnik = std::any_of(wspolnicy.begin(), wspolnicy.end(),
                                          [&](const Wspolnik &w) { return toWspolnik(o.pesel, w); });
        ++(wspolnik ? n.first : n.second);
    }
    return n;
}

std::optional<bool> DokumentZUS::ustawWspolnika(const Wspolnik &wspolnik) const
{
    if (!m_rca)
        return std::nullopt;
    return std::any_of(m_osoby.begin(), m_osoby.end(),
                       [&](const Ubezpieczony &o) { return toWspolnik(o.pesel, wspolnik); });
}

std::string DokumentZUS::proponowanaNazwaWydruku() const
{
    return (m_rca ? "ZUS RCA " : "ZUS DRA ") + cIdentyfikatorRaportu;
}

PrintedList DokumentZUS::wydruk() const
{
    PrintedList list;
    list.title = proponowanaNazwaWydruku();
    list.details = {{"Płatnik", text::trim(cNazwaSkrocona)}, {"NIP", text::trim(cNIP)}};
    list.headings = {m_rca ? "Osoba ubezpieczona" : "Pozycja", "Kwota"};
    list.widths = {50, 16};
    for (const auto &[opis, k] : m_pozycje)
        list.rows.push_back({opis, ZLOTY(k)});
    for (const Ubezpieczony &o : m_osoby)
        list.rows.push_back({o.nazwa + " (" + o.pesel + ")", ZLOTY(o.kwota)});
    if (m_doZaplaty)
        list.rows.push_back({"Do zapłaty", ZLOTY(*m_doZaplaty)});
    return list;
}

std::string plikKEDU(const std::string &wersja, const std::string &dp)
{
    std::string body = dp;
    if (body.rfind("<?xml", 0) == 0) {
        const std::size_t end = body.find("?>");
        body = end == std::string::npos ? std::string() : body.substr(end + 2);
    }
    // A version is digits, letters and dots; anything else is left out so
    // that it cannot break the envelope.
    std::string w;
    for (char c : wersja) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')
            w += c;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KEDU wersja=\"" + w + "\">\n" + text::trim(body) +
           "\n</KEDU>\n";
}

} // namespace zv
