// Public registers kept in a file, for runs that set it with ZV_REJESTRY
// (tests, demonstrations): one section per tax number, the register entry
// in the members the company form reads, and the answers of the two VAT
// registers.
//
//   [1234563218]
//   nazwa=Usługi Budowlane Jan Kowalski
//   nazwaSkrocona=Usługi Budowlane
//   Regon=123456785
//   Adres=ul. Długa 5/7
//   KodPocztowy=00-950
//   Miejscowosc=Warszawa
//   formaPrawna=F                 (and the other members WpisRejestru names)
//   VatCzynny=TAK                 the national VAT register: an active payer
//   VatBlad=                      the national register's error, if any
//   ViesCzynny=TAK                the EU VAT register: an active payer
//   ViesBlad=
//
// A tax number is found by its digits (blanks, '-' and a country code do
// not count); the entry's NIP is the section's number unless NIP= says. A number without a section is not in
// the business register and is no VAT payer. A file that cannot be read makes every register unavailable, as
// when the run names none.
#pragma once

#include "company/RejestryPubliczne.h"

#include <optional>

namespace zv {

// The registers of the file ZV_REJESTRY names; nothing when it names none.
std::optional<RejestryPubliczne> rejestryZPliku();

} // namespace zv
