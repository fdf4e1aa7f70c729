// The published income-tax figures an owner's advances are computed from
// (the tables of FigureTables.h): the scales, the linear tax, the
// middle-class relief and the flat-rate rates.
#pragma once

#include "platform/figures/FigureTables.h"
#include "platform/runtime/Decimal.h"

#include <optional>
#include <vector>

namespace zv::figures {

constexpr int kFirstTaxYear = 2015;
constexpr int kLastTaxYear = 2026;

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

// The linear tax rate in percent for the advance of month `month` of `year`;
// zero before the table.
Decimal linearTaxRate(int year, int month);

// Up to 2021 the part of the health contribution that comes off the tax
// (7.75 % of its base; income-tax act, art. 27b, in force to 2021).
bool healthOffTax(int year);

// From 2022 a linear taxpayer deducts the health contributions paid from
// income, up to the year's limit: in 2022 from the June advance, the first
// one the act of 9 June 2022 applies to. (A flat-rate taxpayer deducts half
// of them from revenue from January 2022, by the act of 29 October 2021.)
bool linearHealthDeducted(int year, int month);

// The middle-class relief off the cumulative income `income` (January to
// `month`) in the advance of month `month` of `year`; zero outside its
// months or its income range.
Decimal middleClassRelief(int year, int month, const Decimal &income);

// The flat-rate tax rates of a year, in percent, highest first (flat-rate
// act of 20 November 1998, art. 12 sec. 1, as in force in the year); a year
// after the table takes the last published ones, a year before it none.
std::vector<const char *> flatRates(int year);

} // namespace zv::figures
