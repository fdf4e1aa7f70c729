// Tax due dates: the day by which a tax for a month must be paid.
#pragma once

#include "platform/figures/DueDates.h"
#include "platform/runtime/Date.h"

#include <string_view>

namespace zv {

// "VAT-7", "VAT-7K", "VAT-8" and "VAT-9M": the 25th of the next month;
// every other tax code ("PIT-5", "PIT-4", "PPE", ...): the 20th. A date on a
// Saturday, a Sunday or a public holiday moves to the next working day.
Date terminPodatku(std::string_view kod, int rok, int miesiac);

// The ZUS contributions of a month: by the payer's kind up to 2021, the
// 20th from 2022; moved to the next working day like a tax.
Date terminSkladekZUS(int rok, int miesiac, figures::ZusPayer platnik);

} // namespace zv
