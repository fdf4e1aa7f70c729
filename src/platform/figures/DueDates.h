// The days by which a month's taxes and contributions must be paid. A due
// date on a Saturday or a day free from work moves to the next working day
// (Tax Ordinance of 29 August 1997, art. 12 § 5; the social-insurance act of
// 13 October 1998, art. 31, applies it to contributions).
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
// for every payer without legal personality (act of 29 October 2021, the
// social-insurance act's art. 47 as amended).
Date zusDueDate(int year, int month, ZusPayer payer);

// The tax of code `code` for month `month` of `year`: "VAT-7", "VAT-7K",
// "VAT-8" and "VAT-9M" the 25th of the next month (VAT act of 11 March 2004,
// art. 99 and 103); every other tax (income-tax advances, the flat-rate tax,
// the payer's PIT-4 and the like) the 20th of the next month (income-tax
// act of 26 July 1991, art. 44; flat-rate act of 20 November 1998, art. 21).
Date taxDueDate(std::string_view code, int year, int month);

} // namespace zv::figures
