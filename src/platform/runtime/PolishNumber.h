// Numbers as Polish users write them, in windows and documents alike: a
// comma before the decimals and, in a number with decimals (an amount, a
// rate), the thousands set apart by a blank ("1 982,10", "1,67%"); a whole
// number (a year, a count, a code) is written plainly ("2026"). Texts the program exchanges with other
// programs (exported files, declarations) and the values of macro texts keep their own forms; this is only
// what a person reads.
#pragma once

#include "platform/runtime/Decimal.h"

#include <string>

namespace zv {

// The number with `decimals` decimals, rounded half away from zero.
std::string polishNumber(const Decimal &value, int decimals);
// The number with the decimals it has (its scale).
std::string polishNumber(const Decimal &value);

} // namespace zv
