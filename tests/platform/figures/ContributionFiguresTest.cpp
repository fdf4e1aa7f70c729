// The contribution figures against ZUS's published monthly amounts. Each
// expected amount is the one ZUS announced for the year (its notice of the
// contribution bases and amounts), or a product written out beside it.
#include "platform/figures/ContributionFigures.h"

#include <gtest/gtest.h>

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

TEST(ContributionFigures, SocialBasesAndPensionContributionAsAnnounced)
{
    struct Case {
        int year;
        const char *fullBase;     // 60 % of the forecast average wage
        const char *pension;      // 19.52 % of it
        const char *preferential; // 30 % of the January minimum wage
    };
    const Case cases[] = {
        {2015, "2375.40", "463.68", "525.00"},   // forecast 3959 zł
        {2016, "2433.00", "474.92", "555.00"},   // forecast 4055 zł
        {2019, "2859.00", "558.08", "675.00"},   // forecast 4765 zł
        {2022, "3553.20", "693.58", "903.00"},   // forecast 5922 zł
        {2025, "5203.80", "1015.78", "1399.80"}, // forecast 8673 zł
        {2026, "5652.00", "1103.27", "1441.80"}, // forecast 9420 zł
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(fullSocialBase(c.year), d(c.fullBase));
        EXPECT_EQ(percentOf(*fullSocialBase(c.year), "19.52"), d(c.pension));
        EXPECT_EQ(preferentialSocialBase(c.year, 1), d(c.preferential));
    }
    // Minimum wage raised on 1 July 2024: 4300 zł, 30 % = 1290.00.
    EXPECT_EQ(preferentialSocialBase(2024, 7), d("1290.00"));
    EXPECT_FALSE(fullSocialBase(kFirstContributionYear - 1));
    EXPECT_FALSE(fullSocialBase(kLastContributionYear + 1));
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
    // January 2015 on the full base: 2375.40 x 1.93 % = 45.845 -> 45.85 zł.
    EXPECT_EQ(percentOf(*fullSocialBase(2015), "1.93"), d("45.85"));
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
        // January 2025 still takes the 2024 minimum (4242 zł); the card and the
        // flat rate follow the calendar year (75 % x 4666 = 3499.50 zł; Q4 2024
        // 8549.18 zł).
        {2025, 1, "381.78", "314.96", "461.66", "769.43", "1384.97"},
        {2025, 6, "314.96", "314.96", "461.66", "769.43", "1384.97"},
        // January 2026 still 75 % of 4666 zł; from February 100 % of 4806 zł;
        // Q4 2025 9228.64 zł (GUS, 22 January 2026).
        {2026, 1, "314.96", "432.54", "498.35", "830.58", "1495.04"},
        {2026, 6, "432.54", "432.54", "498.35", "830.58", "1495.04"},
        {2026, 12, "432.54", "432.54", "498.35", "830.58", "1495.04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(percentOf(*healthMinimumBase(c.year, c.month), "9"), d(c.scaleOrLinearMinimum));
        EXPECT_EQ(percentOf(*taxCardHealthBase(c.year), "9"), d(c.taxCard));
        const Decimal wage = *flatRateAverageWage(c.year);
        EXPECT_EQ(percentOf((wage * d("0.60")).rounded(2), "9"), d(c.flatRate60));
        EXPECT_EQ(percentOf(wage, "9"), d(c.flatRate100));
        EXPECT_EQ(percentOf((wage * d("1.80")).rounded(2), "9"), d(c.flatRate180));
    }
}

TEST(ContributionFigures, FixedHealthBaseUpTo2021AndLinearLimitsFrom2022)
{
    struct Fixed {
        int year;
        const char *health, *deductible; // 9 % and 7.75 % of the base, as announced
    };
    const Fixed fixed[] = {{2015, "279.41", "240.60"},
                           {2016, "288.95", "248.82"},
                           {2019, "342.32", "294.78"},
                           {2020, "362.34", "312.02"},
                           {2021, "381.81", "328.78"}};
    for (const Fixed &f : fixed) {
        SCOPED_TRACE(f.year);
        EXPECT_EQ(percentOf(*healthFixedBase(f.year), "9"), d(f.health));
        EXPECT_EQ(percentOf(*healthFixedBase(f.year), "7.75"), d(f.deductible));
    }
    EXPECT_FALSE(healthFixedBase(2022));
    // The Minister of Finance's announced limits.
    const std::pair<int, const char *> limits[] = {
        {2022, "8700"}, {2023, "10200"}, {2024, "11600"}, {2025, "12900"}, {2026, "14100"}};
    for (const auto &[year, limit] : limits)
        EXPECT_EQ(linearHealthLimit(year), d(limit)) << year;
    EXPECT_FALSE(linearHealthLimit(2021));
}

} // namespace
