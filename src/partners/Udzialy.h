// A partner's share history and its stored form in WSPOLNIK.
//
// In memory the history is a list of rows {date from which the share
// applies, share in percent}, sorted by date, the first row on 1 January.
// On disk it is twelve month-start shares UDZIAL01..UDZIAL12 (the share in
// force on the 1st of each month) and twelve change texts ZMIANA01..ZMIANA12
// holding the changes that take effect inside a month after its 1st day:
// "dd=share" entries joined by ";", in date order, e.g. "15=60;22=40".
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zv {

class Table;

struct WierszUdzialu {
    Date od;
    Decimal udzial;
};

struct ZapisUdzialow {
    std::array<Decimal, 12> udzial{};
    std::array<std::string, 12> zmiana{};
};

namespace udzialy {

// The twelve month-start shares of a row list (rows repeating the share in
// force are skipped).
std::array<Decimal, 12> udzial(const std::vector<WierszUdzialu> &rows);
// The twelve change texts of a row list.
std::array<std::string, 12> zmiana(const std::vector<WierszUdzialu> &rows);
ZapisUdzialow zapis(const std::vector<WierszUdzialu> &rows);

// The rows the stored form stands for in `year`: the 1 January row, then a
// row for every month start or change entry that changes the share.
std::vector<WierszUdzialu> wiersze(const ZapisUdzialow &stored, int year);

// The entries of one change text as {day of the month, share}, in stored
// order; empty for an empty or blank text. Entries that are not "dd=number"
// with a day from 1 to 31 are left out.
std::vector<std::pair<int, Decimal>> parsujZmiany(std::string_view text);
// The same with the entries' dates in `month` of `year`; entries whose day
// the month does not have are left out.
std::vector<std::pair<Date, Decimal>> parsujZmiany(std::string_view text, int year, int month);

// A share as the change texts hold it: no blanks, no trailing zeros ("60",
// "33.333333").
std::string tekstUdzialu(const Decimal &share);

// The stored form of the current record of `table` (fields missing from the
// table read as 0 and "").
ZapisUdzialow czytaj(const Table &table);

// The names of the columns of month m (1..12): "UDZIAL03", "ZMIANA03".
std::string kolumnaUdzialu(int month);
std::string kolumnaZmiany(int month);

} // namespace udzialy
} // namespace zv
