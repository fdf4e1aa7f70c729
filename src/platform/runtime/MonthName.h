// The Polish month names that notices, file names and the partners' monthly
// fields show.
#pragma once

#include <string>

namespace zv {

// "Styczeń" ... "Grudzień", taken from the global `MiesiacE` once the
// start-up has set it; a number outside 1..12 comes back as its digits.
std::string monthName(int month);

} // namespace zv
