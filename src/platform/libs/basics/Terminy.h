// Tax due dates: the day by which a tax for a month must be paid.
#pragma once

#include "platform/runtime/Date.h"

#include <string_view>

namespace zv {

// "VAT-7", "VAT-7K", "VAT-8" and "VAT-9M": the 25th of the next month;
// every other tax code ("PIT-5", "PIT-4", "PPE", "DRA", ...): the 20th. A date on a Saturday or a
// Sunday moves to the Monday after it.
Date terminPodatku(std::string_view kod, int rok, int miesiac);

} // namespace zv
