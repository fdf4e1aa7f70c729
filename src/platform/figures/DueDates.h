// The days by which a month's taxes and contributions must be paid (the
// tables of FigureTables.h). A due date on a Saturday or a day free from
// work moves to the next working day (Tax Ordinance of 29 August 1997,
// art. 12 § 5; the social-insurance act of 13 October 1998, art. 31,
// applies it to contributions).
#pragma once

#include "platform/runtime/Date.h"

#include <string_view>

namespace zv::figures {

// Who pays ZUS contributions, which set their due day up to 2021.
enum class ZusPayer {
    OwnContributionsOnly, // an owner paying for himself only
    Employer,             // a payer of contributions for others as well
};

// The ZUS contributions of month `month` of `year`, paid in the next month:
// up to the contributions of December 2021 the 10th for an owner paying
// only for himself and the 15th for an employer; from January 2022 the 20th
// for every payer without legal personality.
Date zusDueDate(int year, int month, ZusPayer payer);

// The tax of code `code` for month `month` of `year`: "VAT-7", "VAT-7K",
// "VAT-8" and "VAT-9M" the 25th of the next month; every other tax
// (income-tax advances, the flat-rate tax "PPE", the payer's PIT-4 and the
// like) the 20th. The flat-rate tax of December is due with the year's
// return up to December 2022 (flatRateDecemberDueDate).
Date taxDueDate(std::string_view code, int year, int month);

// The flat-rate tax of December (or of the fourth quarter) of `year`.
Date flatRateDecemberDueDate(int year);

} // namespace zv::figures
