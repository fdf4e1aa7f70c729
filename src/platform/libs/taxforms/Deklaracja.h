// A declaration sent electronically, as the e-declarations table EDEK keeps
// it: the form in XML_EDEK, an XML text of this shape:
//
//   <Deklaracja symbol="VAT-8" okres="2026-03">
//     <Podatnik osobaFizyczna="T" imie="Jan" nazwisko="Nowak" nip="..."/>
//       (a taxpayer who is no natural person: pelnaNazwa="..." instead)
//     <Pozycja opis="Podatek należny" kwota="150.00"/>  (any number of lines)
//     <DoZaplaty>150.00</DoZaplaty>                     (when it pays something)
//   </Deklaracja>
//
// Opened as a form it prints its lines; its amount to pay and its taxpayer
// are what the e-declarations kind of the month-end close reads.
#pragma once

#include "platform/libs/taxforms/Formularz.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct PodatnikDeklaracji {
    bool osobaFizyczna = false;
    std::string imiePierwsze, nazwisko, pelnaNazwa, nip;
};

class Deklaracja : public Formularz {
public:
    // The form in a memo; nothing when the text is no declaration.
    static std::optional<Deklaracja> zMemo(const std::string &xml);

    // A form with a symbol and a taxpayer can be opened.
    bool moznaObejrzecFormularz() const { return !m_symbol.empty() && m_podatnikPodany; }

    // The amount to pay; nothing when the form names none.
    const std::optional<Decimal> &kwota() const { return m_kwota; }
    const PodatnikDeklaracji &podatnik() const { return m_podatnik; }

    // Printed under the name the table gives it.
    void ustawNazwe(std::string nazwa) { m_nazwa = std::move(nazwa); }
    std::string proponowanaNazwaWydruku() const override { return m_nazwa; }
    PrintedList wydruk() const override;

private:
    std::string m_symbol, m_okres, m_nazwa;
    bool m_podatnikPodany = false;
    PodatnikDeklaracji m_podatnik;
    std::vector<std::pair<std::string, std::string>> m_pozycje; // description, amount
    std::optional<Decimal> m_kwota;
};

} // namespace zv
