// The published income-tax scales an owner's advances are computed from,
// one row for each year (and for each change within a year) with its
// source named beside it.
#pragma once

#include "platform/runtime/Decimal.h"

#include <optional>
#include <vector>

namespace zv::figures {

constexpr int kFirstTaxYear = 2015;
constexpr int kLastTaxYear = 2026;

// The tax scale an advance is computed with: the lower rate up to the
// threshold, the upper rate above it, less the yearly reducing amount.
struct TaxScale {
    int year;
    int fromMonth; // the first month whose advance takes this scale
    const char *threshold;
    const char *lowerRate; // percent
    const char *upperRate; // percent
    const char *reducingAmount;
    const char *source;
};

// The scale used for the advance of month `month` of `year`, and whether it
// is carried forward from the last published year (`year` lies beyond the
// table). Nothing for a year before the table.
struct ScaleInForce {
    const TaxScale *scale = nullptr;
    bool carriedForward = false;
};
std::optional<ScaleInForce> scaleFor(int year, int month);

// The scale a year's record holds: the one in force at its end.
std::optional<ScaleInForce> yearEndScale(int year);

// The linear tax rate, 19 % in every year of the table (income-tax act,
// art. 30c sec. 1).
Decimal linearTaxRate();

// Up to 2021 the part of the health contribution that comes off the tax:
// 7.75 % of its base (income-tax act, art. 27b, in force to 2021).
constexpr int kLastYearHealthOffTax = 2021;

// From 2022 a linear taxpayer deducts the health contributions paid from
// income, up to the year's limit: in 2022 from the June advance, the first
// one the act of 9 June 2022 (art. 26 sec. 1 pt 2aa) applies to. (A
// flat-rate taxpayer deducts half of them from revenue from January 2022,
// by the act of 29 October 2021.)
bool linearHealthDeducted(int year, int month);

// The flat-rate tax rates of a year, in percent, highest first (flat-rate
// act of 20 November 1998, art. 12 sec. 1, as in force in the year); a year
// after the table takes the last published ones.
std::vector<const char *> flatRates(int year);

} // namespace zv::figures
