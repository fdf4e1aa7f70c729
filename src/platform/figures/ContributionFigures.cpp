#include "platform/figures/ContributionFigures.h"

#include <vector>

namespace zv::figures {
namespace {

bool has(const char *text)
{
    return text && *text;
}

// The value of `column` in the row of the year whose figures apply.
std::optional<Decimal> field(int year, const char *ContributionYear::*column)
{
    const auto applied = contributionFiguresYear(year);
    const ContributionYear *row = applied ? contributionYear(applied->year) : nullptr;
    if (!row || !has(row->*column))
        return std::nullopt;
    return figure(row->*column);
}

// The lowest health base of a year: its share of the January minimum wage.
std::optional<Decimal> shareOfMinimumWage(int year)
{
    const auto wage = field(year, &ContributionYear::minimumWage);
    const auto share = field(year, &ContributionYear::healthMinShare);
    if (!wage || !share)
        return std::nullopt;
    return (*wage * *share).rounded(2);
}

// A share of the rates in force; zero before the table.
Decimal shareOf(int year, const char *ContributionRates::*column)
{
    const ContributionRates *rates = contributionRates(year);
    return rates ? figure(rates->*column) : Decimal();
}

// The tiers in force in `year`, lowest first.
std::vector<const FlatRateHealthTier *> tiersOf(int year)
{
    int from = 0;
    for (const FlatRateHealthTier &t : figureTables().flatRateHealthTiers)
        if (t.fromYear <= year)
            from = t.fromYear;
    std::vector<const FlatRateHealthTier *> tiers;
    for (const FlatRateHealthTier &t : figureTables().flatRateHealthTiers)
        if (from && t.fromYear == from)
            tiers.push_back(&t);
    return tiers;
}

} // namespace

Decimal figure(const char *text)
{
    return has(text) ? Decimal::parse(text).value_or(Decimal()) : Decimal();
}

std::optional<FiguresYear> contributionFiguresYear(int year)
{
    int last = 0;
    for (const ContributionYear &row : figureTables().contributionYears) {
        if (row.year == year)
            return FiguresYear{year, false};
        if (row.year > last)
            last = row.year;
    }
    if (last && year > last)
        return FiguresYear{last, true};
    return std::nullopt;
}

const ContributionYear *contributionYear(int year)
{
    for (const ContributionYear &row : figureTables().contributionYears)
        if (row.year == year)
            return &row;
    return nullptr;
}

const ContributionRates *contributionRates(int year)
{
    const ContributionRates *found = nullptr;
    for (const ContributionRates &row : figureTables().contributionRates)
        if (row.fromYear <= year)
            found = &row;
    return found;
}

std::optional<Decimal> minimumWage(int year, int month)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    return field(year, month >= 7 ? &ContributionYear::minimumWageJuly : &ContributionYear::minimumWage);
}

std::optional<Decimal> fullSocialBase(int year)
{
    const auto forecast = field(year, &ContributionYear::forecastWage);
    if (!forecast)
        return std::nullopt;
    return (*forecast * shareOf(year, &ContributionRates::fullBaseShare)).rounded(2);
}

std::optional<Decimal> preferentialSocialBase(int year, int month)
{
    const auto wage = minimumWage(year, month);
    if (!wage)
        return std::nullopt;
    return (*wage * shareOf(year, &ContributionRates::preferentialShare)).rounded(2);
}

std::optional<Decimal> accidentRate(int year, int month)
{
    const char *rate = nullptr;
    for (const AccidentRate &r : figureTables().accidentRates)
        if (year > r.fromYear || (year == r.fromYear && month >= r.fromMonth))
            rate = r.rate;
    if (!rate)
        return std::nullopt;
    return figure(rate);
}

std::optional<Decimal> healthFixedBase(int year)
{
    return field(year, &ContributionYear::healthFixedBase);
}

std::optional<Decimal> healthMinimumBase(int year, int month)
{
    if (month < 1 || month > 12)
        return std::nullopt;
    return shareOfMinimumWage(year >= 2023 && month == 1 ? year - 1 : year);
}

std::optional<Decimal> taxCardHealthBase(int year)
{
    return shareOfMinimumWage(year);
}

std::optional<Decimal> flatRateAverageWage(int year)
{
    return field(year, &ContributionYear::q4AverageWage);
}

std::optional<Decimal> linearHealthLimit(int year)
{
    return field(year, &ContributionYear::linearLimit);
}

int flatRateHealthTier(int year, const Decimal &revenue)
{
    const auto tiers = tiersOf(year);
    int tier = 0;
    for (const FlatRateHealthTier *t : tiers) {
        if (!has(t->revenueUpTo) || revenue <= figure(t->revenueUpTo))
            return tier;
        ++tier;
    }
    return tier;
}

std::optional<Decimal> flatRateHealthShare(int year, int tier)
{
    const auto tiers = tiersOf(year);
    if (tier < 0 || tier >= static_cast<int>(tiers.size()))
        return std::nullopt;
    return figure(tiers[static_cast<std::size_t>(tier)]->shareOfAverageWage);
}

} // namespace zv::figures
