// Small readers the month-end close shares: the company object, the company
// settings, the options and the month names.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Value.h"

#include <string>
#include <string_view>

namespace zv {

class Opcje;

// "Styczeń" .. "Grudzień" (MiesiacE when it exists); defined with the
// partner windows, which read it alike.
std::string nazwaMiesiaca(int miesiac);

// A member of the current company (oFirma); NIL when there is none.
Value firmaWartosc(std::string_view member);
std::string firmaTekst(std::string_view member);
// A logical member; a missing one is false (defined with the partner
// windows).
bool firmaLogiczna(std::string_view member);
// The company is a VAT payer in the month.
bool firmaWVat(int miesiac);

// A company setting (oUstawieniaFirmy) counts as set when it is not empty.
// Settings read back from their store are texts: ".F." (a stored false)
// counts as empty, as the false it stands for.
bool ustawienie(std::string_view name);
Value ustawienieWartosc(std::string_view name);

// An amount as the descriptions show it: "1 250,00 zł".
std::string kwotaZl(const Decimal &amount);
// A date in the program's format: day, month and year joined by the
// options' date separator.
std::string tekstDaty(const Date &date);
// Whether two texts name the same tax number (or PESEL): their digits and
// letters alone, without a country prefix ("PL 526-000-12-46" is
// "5260001246"). Empty ones name nothing.
bool tenSamNip(const std::string &a, const std::string &b);

// The options object, or null.
Opcje *opcje();
std::string opcjaTekst(std::string_view name);
// The password of the close's PDF files, "" for none: read from the options
// object directly, since a password read by name answers only a mask.
std::string hasloPdf();

} // namespace zv
