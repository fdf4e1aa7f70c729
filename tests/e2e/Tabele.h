// Writes rows into the tables of a data root before zv runs on it, as the
// program's other modules would have left them: the catalogue's layout, a
// per-year table in the year's folder.
#pragma once

#include "platform/runtime/Value.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zv::e2e {

using Wiersz = std::map<std::string, Value>;

// Creates the table when it is missing and appends the rows; false (with
// the reason in `blad`) when something could not be written.
bool dopiszWiersze(const std::filesystem::path &dataRoot, const char *table, int year,
                   const std::vector<Wiersz> &rows, std::string &blad);

// The first row of a per-year table as zv left it: `pole` read into
// `wartosc`, or (zmienPole) set to `wartosc` and written back; false (with
// the reason in `blad`) when the table or its row could not be read or written.
bool czytajPole(const std::filesystem::path &dataRoot, const char *table, int year, const char *pole,
                Value &wartosc, std::string &blad);
bool zmienPole(const std::filesystem::path &dataRoot, const char *table, int year, const char *pole,
               const Value &wartosc, std::string &blad);

// A key the user bound in the shortcut table: function key F`klawisz` runs
// `makro`, shown as `funkcja`.
struct Skrot {
    int klawisz;
    std::string funkcja, makro;
};
// Writes the shortcut table at `table` (a SKROTY.dbf path) with these rows,
// replacing it; false (with the reason in `blad`) when it could not be written.
bool zapiszSkroty(const std::filesystem::path &table, const std::vector<Skrot> &rows, std::string &blad);

// The one-owner company the period-close tests write: its tax number and
// full name.
inline const char *const kNip = "5260001246";
inline const std::string kFirma = "Firma Żółw Jan Nowak";

} // namespace zv::e2e
