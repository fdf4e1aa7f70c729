// The published value a built-in contribution setting of WSPLAC carries, by
// field, year and month, from the figures of platform/figures: the database
// run writes them into a company's table and corrects the values earlier
// built-in rows stored wrongly to them.
#pragma once

#include "platform/runtime/Decimal.h"

#include <optional>
#include <string_view>

namespace zv {

// PODSTAWA_Z (health base: the fixed base up to 2021, after that the settings'
// share of the Q4 average wage), PODSTAWA_P (preferential base), SWP (Q4
// average wage), MAX_ODL_Z (linear limit of deducted health contributions),
// WYPADKOWE and WYPADKOWEW (accident rate); nothing for another field or a
// year without the figure.
std::optional<Decimal> wsplacFigure(std::string_view field, int year, int month);

} // namespace zv
