// The accounting functions the partner windows ask of the basics library:
// the date from which a flat-rate company keeps the book again, and a
// year's revenue.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <optional>

namespace zv {

// The date from which the current company (`oFirma`) keeps the book again
// after the flat rate: 1 July 2022 for a company that returns
// (powrotNaPKPiR); empty otherwise.
Date dataPowrotuNaPKPiR();
// The company's revenue of a year from that year's book or flat-rate
// register (WPISY: the book's sales and other revenue, the register's
// revenue at every rate). Nothing when the data root holds no such year or
// the year no such table; the failure when the table is there and cannot
// be read.
Result<std::optional<Decimal>> przychodRoku(int year);

} // namespace zv
