#include "platform/figures/ContributionFigures.h"

#include <array>

namespace zv::figures {
namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(text);
}

bool has(const char *text)
{
    return text && *text;
}

// Sources, column by column:
// - minimum wage: the Council of Ministers' regulation on the minimum wage
//   for the year, published each September of the year before (2023 and 2024
//   with a second amount from 1 July);
// - forecast average wage: the amount of the budget act that the minister in
//   charge of social security announces each December for the year after
//   (obwieszczenie on the limit of the yearly pension base), taken up in ZUS's
//   yearly notice of the contribution bases (2016: 4055 zł, so 2433.00 zł);
// - health fixed base up to 2021: 75 % of the average wage in the enterprise
//   sector in the fourth quarter of the year before, with profit payments,
//   announced by the President of Statistics Poland (GUS) in January or
//   February (4139.42, 4280.80, 4404.17, 4739.91, 5071.41, 5368.00 and 5656.51
//   zł for the quarters of 2014 to 2020), and ZUS's notice of the base;
// - Q4 average wage from 2022: the same GUS announcement (6221.04 zł for 2021,
//   ..., 8549.18 zł for 2024 and 9228.64 zł for 2025, announced 22 January 2026);
// - lowest health base: the health-care benefits act of 27 August 2004,
//   art. 81 sec. 2a and 2d (100 % of the minimum wage of 1 January; 75 % for
//   2025 only, by its amendment for that year);
// - linear limit: the income-tax act of 26 July 1991, art. 26 sec. 1 pt 2aa,
//   the amount announced each year by the Minister of Finance (8700 zł in
//   2022, then 10200, 11600, 12900 and 14100 zł).
constexpr std::array<ContributionYear, 12> kYears = {{
    {2015, "1750.00", "1750.00", "3959.00", "3104.57", "", "", ""},
    {2016, "1850.00", "1850.00", "4055.00", "3210.60", "", "", ""},
    {2017, "2000.00", "2000.00", "4263.00", "3303.13", "", "", ""},
    {2018, "2100.00", "2100.00", "4443.00", "3554.93", "", "", ""},
    {2019, "2250.00", "2250.00", "4765.00", "3803.56", "", "", ""},
    {2020, "2600.00", "2600.00", "5227.00", "4026.00", "", "", ""},
    {2021, "2800.00", "2800.00", "5259.00", "4242.38", "", "", ""},
    {2022, "3010.00", "3010.00", "5922.00", "", "6221.04", "1.00", "8700.00"},
    {2023, "3490.00", "3600.00", "6935.00", "", "6965.94", "1.00", "10200.00"},
    {2024, "4242.00", "4300.00", "7824.00", "", "7767.85", "1.00", "11600.00"},
    {2025, "4666.00", "4666.00", "8673.00", "", "8549.18", "0.75", "12900.00"},
    {2026, "4806.00", "4806.00", "9420.00", "", "9228.64", "1.00", "14100.00"},
}};

// The accident rate of a payer of up to nine insured persons: half the
// highest rate of the table of risk groups in force (accident-insurance act
// of 30 October 2002, art. 28). The table changed on 1 April 2015 (highest
// 3.60 %) and 1 April 2018 (highest 3.33 %); before, the highest was 3.86 %.
struct AccidentRate {
    int fromYear, fromMonth;
    const char *rate;
};
constexpr AccidentRate kAccidentRates[] = {{2015, 4, "1.80"}, {2018, 4, "1.67"}};
constexpr const char *kAccidentRateBefore = "1.93";

std::optional<Decimal> field(int year, const char *ContributionYear::*column)
{
    const ContributionYear *row = contributionYear(year);
    if (!row || !has(row->*column))
        return std::nullopt;
    return d(row->*column);
}

// The lowest health base of a year: its share of the January minimum wage.
std::optional<Decimal> shareOfMinimumWage(int year)
{
    const ContributionYear *row = contributionYear(year);
    if (!row || !has(row->healthMinShare))
        return std::nullopt;
    return (d(row->minimumWage) * d(row->healthMinShare)).rounded(2);
}

} // namespace

const ContributionYear *contributionYear(int year)
{
    for (const ContributionYear &row : kYears)
        if (row.year == year)
            return &row;
    return nullptr;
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
    return (*forecast * d("0.60")).rounded(2);
}

std::optional<Decimal> preferentialSocialBase(int year, int month)
{
    const auto wage = minimumWage(year, month);
    if (!wage)
        return std::nullopt;
    return (*wage * d("0.30")).rounded(2);
}

Decimal accidentRate(int year, int month)
{
    const char *rate = kAccidentRateBefore;
    for (const AccidentRate &r : kAccidentRates)
        if (year > r.fromYear || (year == r.fromYear && month >= r.fromMonth))
            rate = r.rate;
    return d(rate);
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

} // namespace zv::figures
