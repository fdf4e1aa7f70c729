// The lists the address and tax-office pickers offer: the sixteen
// voivodeships, countries with their ISO codes, and the tax offices with
// their codes, read from the core library's file "UrzedySkarbowe.txt".
//
// "UrzedySkarbowe.txt" (UTF-8, one office a line; "#" starts a comment line):
//   code;name;postcode prefixes
//   1423;URZĄD SKARBOWY W PUŁTUSKU;06-1
// The code is the office's four digits; the prefixes, separated by ",", are
// the beginnings of the postcodes ("NN-NNN") of the office's area. An office
// of a city with several offices has none: a postcode does not tell them apart.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct Country {
    std::string name; // as the address shows it: "Polska"
    std::string iso;  // "PL"
};

struct TaxOffice {
    std::string code;
    std::string name;
    std::vector<std::string> postcodePrefixes;
};

// In their official order, lower case: "dolnośląskie" .. "zachodniopomorskie".
const std::vector<std::string> &voivodeships();
// Poland first, then the others by name.
const std::vector<Country> &countries();
// The ISO code of a country name (letter case aside), "" when unknown.
std::string countryIso(std::string_view name);

// Reads an office list; lines that are no office are skipped. An unreadable
// file gives no offices.
std::vector<TaxOffice> readTaxOffices(std::string_view path);
// The list of the core library's folder (global KatalogCore), read once per
// path.
const std::vector<TaxOffice> &taxOffices();
// The office whose prefix is the longest beginning of `postcode`; nullptr
// when none, or when two offices share that longest prefix.
const TaxOffice *taxOfficeForPostcode(const std::vector<TaxOffice> &offices, std::string_view postcode);

} // namespace zv
