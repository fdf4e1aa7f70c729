// The contribution figures against their publications, every year of the
// table: the Council of Ministers' minimum-wage regulations, ZUS's yearly
// notices of the contribution bases and amounts, GUS's announcements of the
// Q4 average wage, the Minister of Finance's linear limits, and the acts
// that set the rates. Each expected amount is the published one, or a
// product written out beside it.
#include "platform/figures/ContributionFigures.h"

#include <gtest/gtest.h>

#include <string>

using namespace zv;
using namespace zv::figures;

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(text);
}

Decimal percentOf(const Decimal &base, const char *rate)
{
    return (base * d(rate) / Decimal(100)).rounded(2);
}

// A figure that must be there; a missing one fails the test (and shows as -1).
Decimal value(const std::optional<Decimal> &figure)
{
    EXPECT_TRUE(figure);
    return figure.value_or(Decimal(-1));
}

// An optional figure against a published text; "" where none is published.
void expectFigure(const std::optional<Decimal> &got, const char *published, const char *what)
{
    SCOPED_TRACE(what);
    if (!*published) {
        EXPECT_FALSE(got) << got->toString();
        return;
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, d(published));
}

struct PublishedYear {
    int year;
    const char *wageJanuary, *wageJuly; // minimum-wage regulation of the year
    const char *fullBase;               // ZUS: the lowest base of a usual owner (60 % of the forecast)
    const char *preferentialJuly;       // ZUS: 30 % of the July minimum wage
    const char *healthFixed;            // up to 2021, ZUS: the fixed health base
    const char *q4Wage;                 // from 2022, GUS: the Q4 average wage of the year before
    const char *lowestHealthFebruary;   // from 2022, ZUS: the lowest health base (scale, linear)
    const char *taxCard;                // from 2022, ZUS: the tax card's health base
    const char *linearLimit;            // from 2022, Minister of Finance's announcement
};

// 2015-2021 forecast wages 3959, 4055, 4263, 4443, 4765, 5227, 5259 zł;
// 2022-2026 5922, 6935, 7824, 8673, 9420 zł; the full base is 60 % of it.
// The lowest health base is 100 % of the January minimum wage, 75 % in
// 2025 (4666 x 0.75 = 3499.50).
const PublishedYear kPublished[] = {
    {2015, "1750.00", "1750.00", "2375.40", "525.00", "3104.57", "", "", "", ""},
    {2016, "1850.00", "1850.00", "2433.00", "555.00", "3210.60", "", "", "", ""},
    {2017, "2000.00", "2000.00", "2557.80", "600.00", "3303.13", "", "", "", ""},
    {2018, "2100.00", "2100.00", "2665.80", "630.00", "3554.93", "", "", "", ""},
    {2019, "2250.00", "2250.00", "2859.00", "675.00", "3803.56", "", "", "", ""},
    {2020, "2600.00", "2600.00", "3136.20", "780.00", "4026.00", "", "", "", ""},
    {2021, "2800.00", "2800.00", "3155.40", "840.00", "4242.38", "", "", "", ""},
    {2022, "3010.00", "3010.00", "3553.20", "903.00", "", "6221.04", "3010.00", "3010.00", "8700.00"},
    {2023, "3490.00", "3600.00", "4161.00", "1080.00", "", "6965.94", "3490.00", "3490.00", "10200.00"},
    {2024, "4242.00", "4300.00", "4694.40", "1290.00", "", "7767.85", "4242.00", "4242.00", "11600.00"},
    {2025, "4666.00", "4666.00", "5203.80", "1399.80", "", "8549.18", "3499.50", "3499.50", "12900.00"},
    {2026, "4806.00", "4806.00", "5652.00", "1441.80", "", "9228.64", "4806.00", "4806.00", "14100.00"},
};

TEST(ContributionFigures, EveryYearsAmountsAreThePublishedOnes)
{
    for (const PublishedYear &y : kPublished) {
        SCOPED_TRACE(y.year);
        const auto applied = contributionFiguresYear(y.year);
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->year, y.year);
        EXPECT_FALSE(applied->carriedForward);
        expectFigure(minimumWage(y.year, 1), y.wageJanuary, "minimum wage, January");
        expectFigure(minimumWage(y.year, 6), y.wageJanuary, "minimum wage, June");
        expectFigure(minimumWage(y.year, 7), y.wageJuly, "minimum wage, July");
        expectFigure(fullSocialBase(y.year), y.fullBase, "full social base");
        expectFigure(preferentialSocialBase(y.year, 12), y.preferentialJuly, "preferential base, December");
        expectFigure(healthFixedBase(y.year), y.healthFixed, "fixed health base");
        expectFigure(flatRateAverageWage(y.year), y.q4Wage, "Q4 average wage");
        expectFigure(healthMinimumBase(y.year, 2), y.lowestHealthFebruary, "lowest health base");
        expectFigure(taxCardHealthBase(y.year), y.taxCard, "tax card's health base");
        expectFigure(linearHealthLimit(y.year), y.linearLimit, "linear limit");
    }
    EXPECT_EQ(kPublished[0].year, kFirstContributionYear);
    EXPECT_EQ(std::size(kPublished) - 1, std::size_t(kLastContributionYear - kFirstContributionYear));
    EXPECT_FALSE(contributionFiguresYear(kFirstContributionYear - 1));
    EXPECT_FALSE(minimumWage(kFirstContributionYear - 1, 6));
}

TEST(ContributionFigures, AYearAfterTheTableCarriesTheLastYearsFiguresForward)
{
    for (int year : {2027, 2030}) {
        SCOPED_TRACE(year);
        const auto applied = contributionFiguresYear(year);
        ASSERT_TRUE(applied);
        EXPECT_EQ(applied->year, 2026);
        EXPECT_TRUE(applied->carriedForward);
        // The 2026 figures: minimum wage 4806 zł, forecast 9420 zł, Q4 2025
        // 9228.64 zł, limit 14100 zł.
        EXPECT_EQ(minimumWage(year, 7), d("4806.00"));
        EXPECT_EQ(fullSocialBase(year), d("5652.00"));
        EXPECT_EQ(preferentialSocialBase(year, 3), d("1441.80"));
        EXPECT_EQ(flatRateAverageWage(year), d("9228.64"));
        EXPECT_EQ(healthMinimumBase(year, 5), d("4806.00"));
        EXPECT_EQ(linearHealthLimit(year), d("14100.00"));
        EXPECT_EQ(accidentRate(year, 6), d("1.67"));
    }
    // January 2027 belongs to the health year of 2026, which is published.
    EXPECT_EQ(healthMinimumBase(2027, 1), d("4806.00"));
}

TEST(ContributionFigures, HealthYearRunsFromFebruaryFrom2023)
{
    struct Case {
        int year, month;
        const char *base;
    };
    // January takes the year before from 2023: 2022 3010, 2023 3490, 2024
    // 4242, 2025 75 % of 4666; in 2022 the health year was the calendar one.
    const Case cases[] = {{2022, 1, "3010.00"}, {2023, 1, "3010.00"}, {2024, 1, "3490.00"},
                          {2025, 1, "4242.00"}, {2026, 1, "3499.50"}, {2026, 12, "4806.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(healthMinimumBase(c.year, c.month), d(c.base));
    }
    EXPECT_FALSE(healthMinimumBase(2021, 6));
}

TEST(ContributionFigures, RatesAndSharesOfTheActs)
{
    struct Case {
        int year;
        // pension, disability, sickness, Labour Fund, health, linear health,
        // health off tax, full base share, preferential share, settings' health share
        const char *rates[10];
    };
    // Social-insurance act art. 22 sec. 1 (19.52, 8, 2.45), Labour Fund act
    // art. 104 (2.45), health-care act art. 79 sec. 1 (9; 4.9 linear from
    // 2022), income-tax act art. 27b (7.75 to 2021), social-insurance act
    // art. 18 sec. 8 (60 %) and art. 18a (30 %); the settings' 75 % from 2022.
    const Case cases[] = {
        {2015, {"19.52", "8.00", "2.45", "2.45", "9.00", "", "7.75", "0.60", "0.30", ""}},
        {2021, {"19.52", "8.00", "2.45", "2.45", "9.00", "", "7.75", "0.60", "0.30", ""}},
        {2022, {"19.52", "8.00", "2.45", "2.45", "9.00", "4.90", "", "0.60", "0.30", "0.75"}},
        {2026, {"19.52", "8.00", "2.45", "2.45", "9.00", "4.90", "", "0.60", "0.30", "0.75"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        const ContributionRates *r = contributionRates(c.year);
        ASSERT_TRUE(r);
        const char *got[] = {
            r->pension,      r->disability,   r->sickness,      r->labourFund,        r->health,
            r->healthLinear, r->healthOffTax, r->fullBaseShare, r->preferentialShare, r->settingsHealthShare};
        for (std::size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(std::string(got[i]), c.rates[i]) << "column " << i;
    }
    EXPECT_FALSE(contributionRates(2014));
    // The pension contribution ZUS announced on the full base: 2015
    // 2375.40 x 19.52 % = 463.68, 2026 5652.00 x 19.52 % = 1103.27.
    ASSERT_TRUE(contributionRates(2015) && contributionRates(2026));
    EXPECT_EQ(percentOf(value(fullSocialBase(2015)), contributionRates(2015)->pension), d("463.68"));
    EXPECT_EQ(percentOf(value(fullSocialBase(2026)), contributionRates(2026)->pension), d("1103.27"));
}

TEST(ContributionFigures, AccidentRateOfASmallPayerByMonth)
{
    struct Case {
        int year, month;
        const char *rate;
    };
    // Half the highest rate: 3.86 % until 31 March 2015, 3.60 % from
    // 1 April 2015, 3.33 % from 1 April 2018.
    const Case cases[] = {{2015, 1, "1.93"}, {2015, 3, "1.93"}, {2015, 4, "1.80"}, {2016, 6, "1.80"},
                          {2018, 3, "1.80"}, {2018, 4, "1.67"}, {2026, 12, "1.67"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(accidentRate(c.year, c.month), d(c.rate));
    }
    EXPECT_FALSE(accidentRate(2014, 12));
    // January 2015 on the full base: 2375.40 x 1.93 % = 45.845 -> 45.85 zł.
    EXPECT_EQ(percentOf(value(fullSocialBase(2015)), "1.93"), d("45.85"));
}

TEST(ContributionFigures, FlatRateHealthTiersByPreviousYearsRevenue)
{
    struct Case {
        const char *revenue;
        int tier;
        const char *share;
    };
    // Health-care act art. 81 sec. 2h: up to 60 000 zł 60 %, up to
    // 300 000 zł 100 %, above 180 % of the Q4 average wage.
    const Case cases[] = {{"0.00", 0, "0.60"},      {"60000.00", 0, "0.60"},  {"60000.01", 1, "1.00"},
                          {"300000.00", 1, "1.00"}, {"300000.01", 2, "1.80"}, {"5000000.00", 2, "1.80"}};
    for (int year : {2022, 2026}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(year) + " " + c.revenue);
            EXPECT_EQ(flatRateHealthTier(year, d(c.revenue)), c.tier);
            EXPECT_EQ(flatRateHealthShare(year, c.tier), d(c.share));
        }
        EXPECT_FALSE(flatRateHealthShare(year, 3));
    }
    EXPECT_FALSE(flatRateHealthShare(2021, 0));
}

TEST(ContributionFigures, HealthContributionOfEachTaxFormAsAnnounced)
{
    // The monthly health contribution (9 %) ZUS announced for each form.
    struct Case {
        int year, month;
        const char *scaleOrLinearMinimum; // lowest base of the scale and linear tax
        const char *taxCard;
        const char *flatRate60, *flatRate100, *flatRate180;
    };
    const Case cases[] = {
        // 2022: minimum wage 3010 zł; Q4 2021 average wage 6221.04 zł.
        {2022, 1, "270.90", "270.90", "335.94", "559.89", "1007.81"},
        {2022, 12, "270.90", "270.90", "335.94", "559.89", "1007.81"},
        // 2023: 3490 zł; Q4 2022 6965.94 zł (60 % 4179.56, 180 % 12538.69).
        {2023, 6, "314.10", "314.10", "376.16", "626.93", "1128.48"},
        // 2024: 4242 zł; Q4 2023 7767.85 zł.
        {2024, 6, "381.78", "381.78", "419.46", "699.11", "1258.39"},
        // January 2025 still takes the 2024 minimum (4242 zł); the card and the
        // flat rate follow the calendar year (75 % x 4666 = 3499.50 zł; Q4 2024
        // 8549.18 zł).
        {2025, 1, "381.78", "314.96", "461.66", "769.43", "1384.97"},
        {2025, 6, "314.96", "314.96", "461.66", "769.43", "1384.97"},
        // January 2026 still 75 % of 4666 zł; from February 100 % of 4806 zł;
        // Q4 2025 9228.64 zł (GUS, 22 January 2026).
        {2026, 1, "314.96", "432.54", "498.35", "830.58", "1495.04"},
        {2026, 6, "432.54", "432.54", "498.35", "830.58", "1495.04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(percentOf(value(healthMinimumBase(c.year, c.month)), "9"), d(c.scaleOrLinearMinimum));
        EXPECT_EQ(percentOf(value(taxCardHealthBase(c.year)), "9"), d(c.taxCard));
        const Decimal wage = value(flatRateAverageWage(c.year));
        EXPECT_EQ(percentOf((wage * d("0.60")).rounded(2), "9"), d(c.flatRate60));
        EXPECT_EQ(percentOf(wage, "9"), d(c.flatRate100));
        EXPECT_EQ(percentOf((wage * d("1.80")).rounded(2), "9"), d(c.flatRate180));
    }
}

TEST(ContributionFigures, FixedHealthContributionUpTo2021AsAnnounced)
{
    struct Fixed {
        int year;
        const char *health, *deductible; // 9 % and 7.75 % of the base, as announced
    };
    const Fixed fixed[] = {{2015, "279.41", "240.60"}, {2016, "288.95", "248.82"}, {2017, "297.28", "255.99"},
                           {2018, "319.94", "275.51"}, {2019, "342.32", "294.78"}, {2020, "362.34", "312.02"},
                           {2021, "381.81", "328.78"}};
    for (const Fixed &f : fixed) {
        SCOPED_TRACE(f.year);
        EXPECT_EQ(percentOf(value(healthFixedBase(f.year)), "9"), d(f.health));
        EXPECT_EQ(percentOf(value(healthFixedBase(f.year)), "7.75"), d(f.deductible));
    }
}

} // namespace
