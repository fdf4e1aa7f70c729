// The yearly contribution amounts against the published ones: each year's
// bases, and the monthly contributions ZUS announced for them.
#include "platform/libs/payroll/StawkiZUS.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::zus;

namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(text);
}

TEST(StawkiZUS, EveryYearsBasesAreThePublishedOnes)
{
    struct Rok {
        int year;
        const char *minimumWage; // January
        const char *fullBase;    // 60 % of the forecast average wage
        const char *pension;     // 19.52 % of it, as announced
        const char *health;      // the monthly health contribution, as announced
    };
    // Up to 2021 the health contribution is 9 % of the fixed base; from 2022
    // the lowest one of the scale and linear tax.
    const Rok years[] = {
        {2015, "1750.00", "2375.40", "463.68", "279.41"},  {2016, "1850.00", "2433.00", "474.92", "288.95"},
        {2017, "2000.00", "2557.80", "499.28", "297.28"},  {2018, "2100.00", "2665.80", "520.36", "319.94"},
        {2019, "2250.00", "2859.00", "558.08", "342.32"},  {2020, "2600.00", "3136.20", "612.19", "362.34"},
        {2021, "2800.00", "3155.40", "615.93", "381.81"},  {2022, "3010.00", "3553.20", "693.58", "270.90"},
        {2023, "3490.00", "4161.00", "812.23", "314.10"},  {2024, "4242.00", "4694.40", "916.35", "381.78"},
        {2025, "4666.00", "5203.80", "1015.78", "314.96"}, {2026, "4806.00", "5652.00", "1103.27", "432.54"},
    };
    for (const Rok &y : years) {
        SCOPED_TRACE(y.year);
        // March: after the January of the health year that belongs to the year before.
        std::optional<ParametryMiesiaca> p = parametry(y.year, 3);
        std::optional<ParametryZdrowotne> h = parametryZdrowotne(y.year, 3);
        ASSERT_TRUE(p && h);
        EXPECT_EQ(p->minimalneWynagrodzenie, d(y.minimumWage));
        EXPECT_EQ(p->podstawaPelna, d(y.fullBase));
        EXPECT_EQ(skladka(p->podstawaPelna, p->stawki.emerytalna), d(y.pension));
        const Decimal healthBase = y.year <= 2021 ? h->podstawaStala : h->podstawaMinimalna;
        EXPECT_EQ(skladka(healthBase, h->stawka), d(y.health));
    }
    // 2020's fixed health base is its own, not the next year's.
    EXPECT_EQ(parametryZdrowotne(2020, 6)->podstawaStala, d("4026.00"));
    EXPECT_EQ(parametryZdrowotne(2021, 6)->podstawaStala, d("4242.38"));
}

TEST(StawkiZUS, AmountsThatChangeInTheYearApplyFromTheirMonth)
{
    // The minimum wage of July 2023 and 2024, and the accident rate of April 2018.
    EXPECT_EQ(parametry(2023, 6)->minimalneWynagrodzenie, d("3490.00"));
    EXPECT_EQ(parametry(2023, 7)->minimalneWynagrodzenie, d("3600.00"));
    EXPECT_EQ(parametry(2024, 7)->podstawaPreferencyjna, d("1290.00"));
    EXPECT_EQ(parametry(2018, 3)->stawki.wypadkowa, d("1.80"));
    EXPECT_EQ(parametry(2018, 4)->stawki.wypadkowa, d("1.67"));
    // From 2023 the health year runs from February: January takes the year before.
    EXPECT_EQ(parametryZdrowotne(2025, 1)->podstawaMinimalna, d("4242.00"));
    EXPECT_EQ(parametryZdrowotne(2025, 2)->podstawaMinimalna, d("3499.50"));
    EXPECT_EQ(parametryZdrowotne(2026, 2)->przecietneWynagrodzenie, d("9228.64"));
    // The tax card and the flat rate follow the calendar year.
    EXPECT_EQ(parametryZdrowotne(2025, 1)->podstawaKarty, d("3499.50"));
    EXPECT_EQ(parametryZdrowotne(2026, 1)->podstawaKarty, d("4806.00"));
    EXPECT_EQ(parametryZdrowotne(2026, 1)->przecietneWynagrodzenie, d("9228.64"));
    EXPECT_EQ(parametry(2015, 3)->stawki.wypadkowa, d("1.93"));
    EXPECT_EQ(parametry(2015, 4)->stawki.wypadkowa, d("1.80"));
    EXPECT_FALSE(parametry(kPierwszyRok - 1, 1));
}

TEST(StawkiZUS, AYearAfterThePublishedOnesCarriesTheirFiguresAndSaysSo)
{
    // 2027 takes 2026's: minimum wage 4806 zł, full base 60 % of 9420 zł.
    const auto p = parametry(kOstatniRok + 1, 3);
    const auto h = parametryZdrowotne(kOstatniRok + 1, 3);
    ASSERT_TRUE(p && h);
    EXPECT_EQ(p->minimalneWynagrodzenie, d("4806.00"));
    EXPECT_EQ(p->podstawaPelna, d("5652.00"));
    EXPECT_EQ(p->rokWskaznikow, 2026);
    EXPECT_EQ(h->podstawaMinimalna, d("4806.00"));
    EXPECT_EQ(h->rokWskaznikow, 2026);
    EXPECT_EQ(
        uwagaOWskaznikach(2027),
        "Podstawy i stawki składek na rok 2027 nie zostały jeszcze ogłoszone - przyjęto te z roku 2026.");
    EXPECT_EQ(uwagaOWskaznikach(2026), "");
    EXPECT_EQ(parametry(2026, 3)->rokWskaznikow, 2026);
}

} // namespace
