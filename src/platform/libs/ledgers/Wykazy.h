// The month's printouts of the books and registers, and of the internal
// vouchers: each goes through the print engine (Druk.h), so in automatic
// mode it becomes one PDF file whose name cDrukPDFNazwaPliku holds.
//
// The book, the flat-rate register and the VAT registers list the entries
// of the year's table WPISY: the book and the flat-rate register by the
// month of the book (MIES_KS), the VAT registers by the VAT month
// (MIES_VAT), sales being register 1 and purchases register 2.
#pragma once

#include "platform/runtime/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

enum class RodzajWykazu {
    Ksiazka,
    KsiazkaSumy,
    KsiazkaSumyKompaktowe,
    Ryczalt,
    EwidencjaVatSprzedazy,
    EwidencjaVatZakupow,
    EwidencjaUproszczona,
};

// Prints the month's list of the kind; the PDF's path, or why not (a book
// that cannot be read: "tabela WPISY: " and why, and nothing printed).
Result<std::string> drukujWykaz(RodzajWykazu rodzaj, int rok, int miesiac);

// Prints the list of the book's documents of the month; false when the
// month has none (nothing printed); the failure of the book or the print.
Result<bool> drukujZalacznikiKsiazki(int rok, int miesiac);

// Prints the internal vouchers of the year's DW table at these record
// numbers, in one printout; nothing when one of them cannot be read
// ("tabela DW: " and why).
Result<std::string> DRUKUJDOWODWEWNETRZNY(const std::vector<std::uint32_t> &rekordy);

} // namespace zv
