// The ZUS documents the payroll archives when it sends them: the year's
// table KEDU (in the year folder), one record per document with its month
// (MIESIAC), its name ("ZUS DRA", "ZUS RCA"), the report identifier
// (ID_RAPORT), the archive format's version (WERSJA) and the document
// itself (DP), an XML element of this shape:
//
//   <ZUSDRA identyfikator="" nazwaSkrocona="NOWAK JAN" nip="..." pesel="..."
//           ubezpieczonych="1">                      (pesel: a one-person DRA)
//     <Pozycja opis="Ubezpieczenia społeczne" kwota="1600.00"/>
//     <DoZaplaty>2000.00</DoZaplaty>
//   </ZUSDRA>
//   <ZUSRCA identyfikator="" nazwaSkrocona="NOWAK JAN" nip="...">
//     <Ubezpieczony pesel="..." nazwisko="NOWAK" imie="JAN" kwota="1234.00"/>
//   </ZUSRCA>
//
// A document opened from the archive prints as a form. An insured person is
// an owner when his PESEL is the one the insurer knows the owner by.
#pragma once

#include "platform/libs/basics/Wspolnik.h"
#include "platform/libs/taxforms/Formularz.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

class Table;

class DokumentZUS : public Formularz {
public:
    // The document of the current record of an archive table; nothing when
    // the record holds none.
    static std::optional<DokumentZUS> zRekordu(const Table &archiwum);
    static std::optional<DokumentZUS> zXml(const std::string &dp);

    bool rca() const { return m_rca; }
    std::string cIdentyfikatorRaportu;
    std::string cNazwaSkrocona;
    std::string cNIP;
    std::string cPESEL;

    // DRA: the amount to pay (nothing when it names none); RCA: the amount
    // of the owner's contributions that the DRA includes.
    std::optional<Decimal> doZaplaty(const Wspolnik *wspolnik) const;
    // DRA only: the number of insured persons (nothing when not given).
    std::optional<int> liczbaUbezpieczonych() const;
    // RCA only: how many of the owners it covers, and how many other persons.
    std::optional<std::pair<int, int>>
    liczbaWspolnikowINiewspolnikow(const std::vector<Wspolnik> &wspolnicy) const;
    // RCA only: whether it covers the owner.
    std::optional<bool> ustawWspolnika(const Wspolnik &wspolnik) const;

    std::string proponowanaNazwaWydruku() const override;
    PrintedList wydruk() const override;

private:
    struct Ubezpieczony {
        std::string pesel, nazwa;
        Decimal kwota;
    };
    bool m_rca = false;
    std::optional<int> m_ubezpieczonych;
    std::optional<Decimal> m_doZaplaty;
    std::vector<std::pair<std::string, Decimal>> m_pozycje;
    std::vector<Ubezpieczony> m_osoby;
};

// The whole XML file of an archived document: the archive's envelope of
// the version given around the document.
std::string plikKEDU(const std::string &wersja, const std::string &dp);

} // namespace zv
