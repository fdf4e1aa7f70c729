// Shares of an owner or partner as WSPOLNIK stores them: the share on the
// 1st of each month (UDZIAL01..12) and the changes inside each month
// (ZMIANA01..12: entries "dd=share" joined by ";", in day order).
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"

#include <array>
#include <string>
#include <string_view>

namespace zv {

class Table;

// The twelve change texts of the table's current record.
std::array<std::string, 12> przeczytajZmianyZDBDoTablicy(const Table &table);

// The share in force on `day`: the month's opening share, replaced by every
// change of the month's text that took effect on or before that day.
Decimal udzialNaDzien(const Date &day, std::string_view changes, const Decimal &openingShare);

} // namespace zv
