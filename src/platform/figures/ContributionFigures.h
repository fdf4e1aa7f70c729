// The published figures an owner's social (ZUS) and health contributions
// are computed from (the tables of FigureTables.h). A year after the last
// published one carries its figures forward until new ones are published.
#pragma once

#include "platform/figures/FigureTables.h"
#include "platform/runtime/Decimal.h"

#include <optional>

namespace zv::figures {

// The first and the last year the contribution table holds.
constexpr int kFirstContributionYear = 2015;
constexpr int kLastContributionYear = 2026;

// The year whose published figures apply to `year`: itself within the
// table; after it the table's last year, carried forward; nothing before.
struct FiguresYear {
    int year = 0;
    bool carriedForward = false;
};
std::optional<FiguresYear> contributionFiguresYear(int year);

// The row of exactly `year`; nothing for a year outside the table.
const ContributionYear *contributionYear(int year);

// The rates and base shares in force in `year`; none before the table.
const ContributionRates *contributionRates(int year);
// Decimal of a rate or share text; zero for an empty one.
Decimal figure(const char *text);

// The minimum wage in force in month `month` of `year`.
std::optional<Decimal> minimumWage(int year, int month);
// The share of the forecast average wage: the lowest base of a usual owner.
std::optional<Decimal> fullSocialBase(int year);
// The share of the minimum wage in force in the month: the preferential base.
std::optional<Decimal> preferentialSocialBase(int year, int month);
// The accident-insurance rate, in percent, of a payer of up to nine insured.
std::optional<Decimal> accidentRate(int year, int month);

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

// From 2022: the tier (0, 1, 2, ...) of the flat-rate health base for the
// previous year's revenue, and the share of the Q4 average wage a tier's
// base is; nothing for a year before the tiers or a tier past the last.
int flatRateHealthTier(int year, const Decimal &revenue);
std::optional<Decimal> flatRateHealthShare(int year, int tier);

} // namespace zv::figures
