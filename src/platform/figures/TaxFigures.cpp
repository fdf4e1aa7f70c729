#include "platform/figures/TaxFigures.h"

namespace zv::figures {
namespace {

// The income-tax act of 26 July 1991, art. 27 sec. 1, as in force in each
// year; the reducing amount is the yearly one an owner's cumulative advance
// takes (art. 44 sec. 3). From the September 2019 advance the year's rate
// is 17.75 % with 548.30 zł; from the June 2022 advance the year's rate is
// 12 % with 3600 zł, taken cumulatively from January.
constexpr TaxScale kScales[] = {
    {2015, 1, "85528.00", "18.00", "32.00", "556.02",
     "income-tax act, art. 27 sec. 1 (act of 16 November 2006)"},
    {2016, 1, "85528.00", "18.00", "32.00", "556.02",
     "income-tax act, art. 27 sec. 1 (act of 16 November 2006)"},
    {2017, 1, "85528.00", "18.00", "32.00", "556.02",
     "income-tax act, art. 27 sec. 1 (act of 29 November 2016)"},
    {2018, 1, "85528.00", "18.00", "32.00", "556.02",
     "income-tax act, art. 27 sec. 1 (act of 29 November 2016)"},
    {2019, 1, "85528.00", "18.00", "32.00", "556.02",
     "income-tax act, art. 27 sec. 1 (act of 29 November 2016)"},
    {2019, 9, "85528.00", "17.75", "32.00", "548.30", "act of 30 August 2019 (the rate and amount for 2019)"},
    {2020, 1, "85528.00", "17.00", "32.00", "525.12",
     "income-tax act, art. 27 sec. 1 (act of 30 August 2019)"},
    {2021, 1, "85528.00", "17.00", "32.00", "525.12",
     "income-tax act, art. 27 sec. 1 (act of 30 August 2019)"},
    {2022, 1, "120000.00", "17.00", "32.00", "5100.00",
     "income-tax act, art. 27 sec. 1 (act of 29 October 2021)"},
    {2022, 6, "120000.00", "12.00", "32.00", "3600.00",
     "income-tax act, art. 27 sec. 1 (act of 9 June 2022)"},
    {2023, 1, "120000.00", "12.00", "32.00", "3600.00",
     "income-tax act, art. 27 sec. 1 (act of 9 June 2022)"},
    {2024, 1, "120000.00", "12.00", "32.00", "3600.00",
     "income-tax act, art. 27 sec. 1 (act of 9 June 2022)"},
    {2025, 1, "120000.00", "12.00", "32.00", "3600.00",
     "income-tax act, art. 27 sec. 1 (act of 9 June 2022)"},
    {2026, 1, "120000.00", "12.00", "32.00", "3600.00",
     "income-tax act, art. 27 sec. 1 (act of 9 June 2022)"},
};

const TaxScale *lastRowUpTo(int year, int month)
{
    const TaxScale *found = nullptr;
    for (const TaxScale &s : kScales)
        if (s.year == year && s.fromMonth <= month)
            found = &s;
    return found;
}

} // namespace

std::optional<ScaleInForce> scaleFor(int year, int month)
{
    if (year < kFirstTaxYear || month < 1 || month > 12)
        return std::nullopt;
    if (year > kLastTaxYear)
        return ScaleInForce{lastRowUpTo(kLastTaxYear, 12), true};
    return ScaleInForce{lastRowUpTo(year, month), false};
}

std::optional<ScaleInForce> yearEndScale(int year)
{
    return scaleFor(year, 12);
}

std::vector<const char *> flatRates(int year)
{
    // From 2022 by the act of 29 October 2021; up to 2021 the rates of the
    // act's text in force since 2003.
    if (year >= 2022)
        return {"17", "15", "14", "12.5", "12", "10", "8.5", "5.5", "3"};
    return {"20", "17", "10", "8.5", "5.5", "3"};
}

Decimal linearTaxRate()
{
    return Decimal(19);
}

bool linearHealthDeducted(int year, int month)
{
    return year > 2022 || (year == 2022 && month >= 6);
}

} // namespace zv::figures
