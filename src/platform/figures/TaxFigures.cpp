#include "platform/figures/TaxFigures.h"

#include "platform/figures/ContributionFigures.h"

#include <algorithm>

namespace zv::figures {
namespace {

const TaxScale *lastRowUpTo(int year, int month)
{
    const TaxScale *found = nullptr;
    for (const TaxScale &s : figureTables().taxScales)
        if (s.year == year && s.fromMonth <= month)
            found = &s;
    return found;
}

int lastScaleYear()
{
    int last = 0;
    for (const TaxScale &s : figureTables().taxScales)
        last = std::max(last, s.year);
    return last;
}

bool inForceFrom(int fromYear, int fromMonth, int year, int month)
{
    return year > fromYear || (year == fromYear && month >= fromMonth);
}

const LinearTaxRule *linearRule(int year, int month)
{
    const LinearTaxRule *found = nullptr;
    for (const LinearTaxRule &r : figureTables().linearTax)
        if (inForceFrom(r.fromYear, r.fromMonth, year, month))
            found = &r;
    return found;
}

} // namespace

std::optional<ScaleInForce> scaleFor(int year, int month)
{
    if (year < kFirstTaxYear || month < 1 || month > 12)
        return std::nullopt;
    const int last = lastScaleYear();
    if (year > last)
        return ScaleInForce{lastRowUpTo(last, 12), true};
    const TaxScale *scale = lastRowUpTo(year, month);
    if (!scale)
        return std::nullopt;
    return ScaleInForce{scale, false};
}

std::optional<ScaleInForce> yearEndScale(int year)
{
    return scaleFor(year, 12);
}

Decimal linearTaxRate(int year, int month)
{
    const LinearTaxRule *rule = linearRule(year, month);
    return rule ? figure(rule->rate) : Decimal();
}

bool healthOffTax(int year)
{
    const ContributionRates *rates = contributionRates(year);
    return rates && !figure(rates->healthOffTax).isZero();
}

bool linearHealthDeducted(int year, int month)
{
    const LinearTaxRule *rule = linearRule(year, month);
    return rule && rule->healthOffIncome;
}

Decimal middleClassRelief(int year, int month, const Decimal &income)
{
    for (const MiddleClassRelief &r : figureTables().middleClassRelief) {
        if (r.year != year || month < r.fromMonth || month > r.toMonth)
            continue;
        if (income < figure(r.lower) || income > figure(r.upper))
            return Decimal();
        const Decimal percent(100);
        const Decimal amount = income <= figure(r.middle)
                                   ? income * figure(r.riseRate) / percent - figure(r.riseLess)
                                   : figure(r.fallPlus) - income * figure(r.fallRate) / percent;
        return (amount / figure(r.divisor)).rounded(2);
    }
    return Decimal();
}

std::vector<const char *> flatRates(int year)
{
    const FlatRateList *found = nullptr;
    for (const FlatRateList &list : figureTables().flatRates)
        if (list.fromYear <= year)
            found = &list;
    std::vector<const char *> rates;
    if (!found)
        return rates;
    for (const char *rate : found->rates)
        if (rate && *rate)
            rates.push_back(rate);
    return rates;
}

} // namespace zv::figures
