// Standard audit files (JPK) as the month-end close reads them: the
// taxpayer, whether the file holds a declaration part, whether it requires
// a VAT-UE declaration, the credited part of a surplus, and printouts of
// the file and of its official receipt (UPO). Element names are matched
// without their name-space prefixes.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <optional>
#include <string>
#include <string_view>

namespace zv {

class PlikJpk {
public:
    // The file read from its XML; none when the text is no audit file.
    static std::optional<PlikJpk> wczytaj(std::string_view xml);

    // The file has a declaration part ("Deklaracja").
    bool posiadaCzescDeklaracyjna = false;
    // A sales row reports an intra-community supply or acquisition of goods
    // (K_21 or K_23 not zero), which a VAT-UE declaration must list.
    bool wymagaVATUE = false;
    std::string nazwaPelna;
    std::string nip;
    std::string kodSystemowy;

    // Prints the file: header, taxpayer and the number of sales and
    // purchase rows (one PDF in automatic mode).
    Result<std::string> drukuj() const;
    // The part of a surplus credited toward future tax liabilities (element
    // P_560 of the declaration part); 0 when none.
    Decimal kwotaNaPoczetPrzyszlychZobowiazanPodatkowych() const { return m_naPoczet; }

    // "01.03.2024 - 31.03.2024".
    static std::string formatujZakres(const Date &od, const Date &doDnia);
    // Purpose 2 is a correction.
    static bool celZlozeniaKorekta(int cel);

private:
    Decimal m_naPoczet;
    int m_sprzedaz = 0;
    int m_zakupy = 0;
};

// Prints an official receipt: its title and every value it holds.
Result<std::string> DRUKUJUPO(std::string_view upo, const std::string &tytul);

} // namespace zv
