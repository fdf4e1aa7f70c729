// The published figures an owner's social (ZUS) and health contributions
// are computed from, one row per year with its sources named beside it.
#pragma once

#include "platform/runtime/Decimal.h"

#include <optional>

namespace zv::figures {

// The first and the last year the contribution table holds.
constexpr int kFirstContributionYear = 2015;
constexpr int kLastContributionYear = 2026;

// One year's published amounts; empty text where a figure does not apply.
struct ContributionYear {
    int year;
    const char *minimumWage;     // from 1 January
    const char *minimumWageJuly; // from 1 July (the same when unchanged)
    const char *forecastWage;    // forecast average wage: 60 % of it is the usual social base
    const char *healthFixedBase; // up to 2021: 75 % of the Q4 average wage of the year before
    const char *q4AverageWage;   // from 2022: Q4 average wage of the year before, with profit payments
    const char *healthMinShare;  // from 2022: share of the minimum wage the lowest health base is
    const char *linearLimit;     // from 2022: yearly limit of health contributions a linear taxpayer deducts
};

// The row of `year`; nothing for a year outside the table.
const ContributionYear *contributionYear(int year);

// The minimum wage in force in month `month` of `year`.
std::optional<Decimal> minimumWage(int year, int month);
// 60 % of the forecast average wage: the lowest base of a usual owner.
std::optional<Decimal> fullSocialBase(int year);
// 30 % of the minimum wage in force in the month: the preferential base.
std::optional<Decimal> preferentialSocialBase(int year, int month);
// The accident-insurance rate, in percent, of a payer of up to nine insured.
Decimal accidentRate(int year, int month);

// Up to 2021: the fixed health base of every owner.
std::optional<Decimal> healthFixedBase(int year);
// From 2022: the lowest health base of the tax scale and the linear tax for
// month `month`. From 2023 its year runs from February to January, so a
// January takes the year before (health-care benefits act of 27 August
// 2004, art. 81 sec. 2a as amended by the act of 29 October 2021).
std::optional<Decimal> healthMinimumBase(int year, int month);
// From 2022: the tax card's health base; it follows the calendar year.
std::optional<Decimal> taxCardHealthBase(int year);
// From 2022: the Q4 average wage the flat-rate bases are shares of; it
// follows the calendar year.
std::optional<Decimal> flatRateAverageWage(int year);
// From 2022: the linear tax's yearly limit of deducted health contributions.
std::optional<Decimal> linearHealthLimit(int year);

} // namespace zv::figures
