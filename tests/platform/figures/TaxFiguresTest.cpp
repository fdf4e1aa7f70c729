// The income-tax figures against the acts that set them: the scale of every
// year and its changes within 2019 and 2022, the linear tax, the middle-class
// relief of 2022 (its amounts worked out here from the act's formula) and the
// flat-rate rates of each year.
#include "platform/figures/TaxFigures.h"

#include <gtest/gtest.h>

#include <string>

using namespace zv;
using namespace zv::figures;

namespace {

Decimal amount(const char *text)
{
    return *Decimal::parse(text);
}

TEST(TaxFigures, TheScaleOfEveryAdvanceIsTheActs)
{
    struct Case {
        int year, month;
        const char *threshold, *lower, *upper, *reducing;
    };
    // Income-tax act art. 27 sec. 1: 18 / 32 % with 556.02 zł to 2018; in
    // 2019 17.75 % with 548.30 zł from the September advance, the first one
    // computed after the act of 30 August 2019 came into force (its art. 6
    // sec. 3); 17 % with 525.12 zł in 2020 and 2021; 2022 17 % above
    // 120 000 zł with 5100 zł to the May advance, 12 % with 3600 zł from the
    // June one (act of 9 June 2022) and in every year after.
    const Case cases[] = {
        {2015, 1, "85528.00", "18.00", "32.00", "556.02"},
        {2015, 12, "85528.00", "18.00", "32.00", "556.02"},
        {2016, 1, "85528.00", "18.00", "32.00", "556.02"},
        {2017, 1, "85528.00", "18.00", "32.00", "556.02"},
        {2018, 1, "85528.00", "18.00", "32.00", "556.02"},
        {2019, 1, "85528.00", "18.00", "32.00", "556.02"},
        {2019, 8, "85528.00", "18.00", "32.00", "556.02"},
        {2019, 9, "85528.00", "17.75", "32.00", "548.30"},
        {2019, 12, "85528.00", "17.75", "32.00", "548.30"},
        {2020, 1, "85528.00", "17.00", "32.00", "525.12"},
        {2021, 1, "85528.00", "17.00", "32.00", "525.12"},
        {2022, 1, "120000.00", "17.00", "32.00", "5100.00"},
        {2022, 5, "120000.00", "17.00", "32.00", "5100.00"},
        {2022, 6, "120000.00", "12.00", "32.00", "3600.00"},
        {2023, 1, "120000.00", "12.00", "32.00", "3600.00"},
        {2024, 1, "120000.00", "12.00", "32.00", "3600.00"},
        {2025, 1, "120000.00", "12.00", "32.00", "3600.00"},
        {2026, 1, "120000.00", "12.00", "32.00", "3600.00"},
        {2026, 12, "120000.00", "12.00", "32.00", "3600.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        const auto inForce = scaleFor(c.year, c.month);
        ASSERT_TRUE(inForce && inForce->scale);
        EXPECT_FALSE(inForce->carriedForward);
        const TaxScale &s = *inForce->scale;
        EXPECT_EQ(s.year, c.year);
        EXPECT_EQ(std::string(s.threshold), c.threshold);
        EXPECT_EQ(std::string(s.lowerRate), c.lower);
        EXPECT_EQ(std::string(s.upperRate), c.upper);
        EXPECT_EQ(std::string(s.reducingAmount), c.reducing);
    }
    EXPECT_FALSE(scaleFor(kFirstTaxYear - 1, 6));
}

TEST(TaxFigures, AYearAfterTheTableCarriesTheLastScaleWithItsAct)
{
    const auto inForce = scaleFor(2027, 3);
    ASSERT_TRUE(inForce && inForce->scale);
    EXPECT_TRUE(inForce->carriedForward);
    EXPECT_EQ(inForce->scale->year, 2026);
    EXPECT_EQ(std::string(inForce->scale->lowerRate), "12.00");
    // The user reads the act in Polish where the carried scale is used.
    EXPECT_EQ(std::string(inForce->scale->source), "ustawa o podatku dochodowym od osób fizycznych, art. 27 "
                                                   "ust. 1, w brzmieniu ustawy z dnia 9 czerwca 2022 r.");
    const auto yearEnd = yearEndScale(2027);
    ASSERT_TRUE(yearEnd);
    EXPECT_EQ(yearEnd->scale, inForce->scale);
}

TEST(TaxFigures, LinearTaxAndHealthDeductions)
{
    struct Case {
        int year, month;
        const char *rate;
        bool healthOffIncome, healthOffTax;
    };
    // 19 % (art. 30c sec. 1); up to 2021 7.75 % of the health base off the
    // tax (art. 27b); from the June 2022 advance health contributions off
    // the linear income (act of 9 June 2022); January to May 2022 neither.
    const Case cases[] = {{2015, 1, "19.00", false, true},  {2021, 12, "19.00", false, true},
                          {2022, 1, "19.00", false, false}, {2022, 5, "19.00", false, false},
                          {2022, 6, "19.00", true, false},  {2026, 12, "19.00", true, false},
                          {2027, 3, "19.00", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(linearTaxRate(c.year, c.month), amount(c.rate));
        EXPECT_EQ(linearHealthDeducted(c.year, c.month), c.healthOffIncome);
        EXPECT_EQ(healthOffTax(c.year), c.healthOffTax);
    }
    EXPECT_EQ(linearTaxRate(2014, 12), Decimal());
    EXPECT_FALSE(healthOffTax(2014));
}

TEST(TaxFigures, MiddleClassReliefOf2022ByTheActsFormula)
{
    struct Case {
        int month;
        const char *income, *relief;
    };
    // Art. 26 sec. 4a: from 68 412 to 102 588 zł (A x 6.68 % - 4566) / 0.17,
    // above it to 133 692 zł (A x (-7.35 %) + 9829) / 0.17, to the grosz.
    //   68 412: (4569.9216 - 4566) / 0.17 = 23.068 -> 23.07
    //   80 000: (5344 - 4566) / 0.17 = 4576.470 -> 4576.47
    //   102 588: (6852.8784 - 4566) / 0.17 = 13452.226 -> 13452.23
    //   102 589: (9829 - 7540.2915) / 0.17 = 13462.991 -> 13462.99
    //   120 000: (9829 - 8820) / 0.17 = 5935.294 -> 5935.29
    //   133 692: (9829 - 9826.362) / 0.17 = 15.518 -> 15.52
    const Case cases[] = {
        {1, "68411.00", "0"},         {1, "68412.00", "23.07"},     {5, "80000.00", "4576.47"},
        {3, "102588.00", "13452.23"}, {3, "102589.00", "13462.99"}, {4, "120000.00", "5935.29"},
        {5, "133692.00", "15.52"},    {5, "133693.00", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.income) + " in month " + std::to_string(c.month));
        EXPECT_EQ(middleClassRelief(2022, c.month, amount(c.income)), amount(c.relief));
    }
    // Repealed from the June 2022 advance; no other year had it.
    EXPECT_EQ(middleClassRelief(2022, 6, amount("80000")), Decimal());
    EXPECT_EQ(middleClassRelief(2021, 5, amount("80000")), Decimal());
    EXPECT_EQ(middleClassRelief(2023, 1, amount("80000")), Decimal());
}

TEST(TaxFigures, FlatRateRatesOfEveryYear)
{
    // Flat-rate act art. 12 sec. 1: to 2020 20, 17, 10, 8.5, 5.5, 3 %; from
    // 2021 (act of 28 November 2020) 17, 15, 12.5, 10, 8.5, 5.5, 3, 2 %; from
    // 2022 (act of 29 October 2021) with 14 and 12 %: ten rates.
    const std::vector<std::string> until2020 = {"20", "17", "10", "8.5", "5.5", "3"};
    const std::vector<std::string> in2021 = {"17", "15", "12.5", "10", "8.5", "5.5", "3", "2"};
    const std::vector<std::string> from2022 = {"17", "15", "14", "12.5", "12", "10", "8.5", "5.5", "3", "2"};
    for (int year = 2015; year <= 2027; ++year) {
        SCOPED_TRACE(year);
        const std::vector<const char *> got = flatRates(year);
        const std::vector<std::string> &expected = year <= 2020   ? until2020
                                                   : year == 2021 ? in2021
                                                                  : from2022;
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), expected);
    }
    EXPECT_TRUE(flatRates(2014).empty());
}

} // namespace
