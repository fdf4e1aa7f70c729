// Income-tax advances of an owner: the scale, the linear and the flat-rate
// tax by the rules of each year.
#include "platform/libs/taxforms/Zaliczki.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

Decimal zl(long long grosze)
{
    return Decimal::fromUnits(grosze, 2);
}

// Every month of the year alike.
RokPodatnika rok(Decimal przychod, Decimal koszty, Decimal spoleczne, Decimal zdrowotna,
                 Decimal zdrowotnaOdliczana = Decimal())
{
    RokPodatnika r;
    for (MiesiacPodatnika &m : r)
        m = {przychod, koszty, spoleczne, zdrowotna, zdrowotnaOdliczana, {}};
    return r;
}

struct Przypadek {
    const char *opis;
    bool liniowy;
    int rok;
    RokPodatnika miesiace;
    int miesiac;
    bool kwartalnie;
    std::optional<Decimal> zaliczka;
};

class Zaliczki : public ::testing::TestWithParam<Przypadek> {};

TEST_P(Zaliczki, AreTheCumulativeTaxLessTheAdvancesBefore)
{
    const Przypadek &c = GetParam();
    const auto wynik = c.liniowy ? zaliczkaLiniowy(c.rok, c.miesiace, c.miesiac, c.kwartalnie)
                                 : zaliczkaSkala(c.rok, c.miesiace, c.miesiac, c.kwartalnie);
    EXPECT_EQ(wynik, c.zaliczka) << c.opis;
}

const RokPodatnika k2026 = rok(Decimal(50000), Decimal(10000), Decimal(1500), Decimal(0));
const RokPodatnika k2021 = rok(Decimal(10000), Decimal(0), Decimal(0), Decimal(0), Decimal(300));
const RokPodatnika kLiniowy = rok(Decimal(20000), Decimal(5000), Decimal(1000), Decimal(900), Decimal(300));
const RokPodatnika k10000 = rok(Decimal(10000), Decimal(0), Decimal(0), Decimal(0));
const RokPodatnika k16000 = rok(Decimal(16000), Decimal(0), Decimal(0), Decimal(0));

INSTANTIATE_TEST_SUITE_P(
    Przypadki, Zaliczki,
    ::testing::Values(
        // 38 500 at 12 % less the year's 3 600.
        Przypadek{"scale, January", false, 2026, k2026, 1, false, Decimal(1020)},
        Przypadek{"scale, February: 77 000 less January's advance", false, 2026, k2026, 2, false,
                  Decimal(4620)},
        // 154 000: 14 400 + 32 % of 34 000 - 3 600, less 10 260 paid.
        Przypadek{"scale, April above the threshold", false, 2026, k2026, 4, false, Decimal(11420)},
        Przypadek{"scale, quarterly, February", false, 2026, k2026, 2, true, Decimal(0)},
        Przypadek{"scale, quarterly, March", false, 2026, k2026, 3, true, Decimal(10260)},
        // 17 % of 10 000 - 525,12 - 300 of the health contribution = 874,88.
        Przypadek{"scale 2021, health off the tax", false, 2021, k2021, 1, false, Decimal(875)},
        // (15 000 - 1 000 - 900) at 19 %.
        Przypadek{"linear 2026, health off the income", true, 2026, kLiniowy, 1, false, Decimal(2489)},
        // 14 000 at 19 % less 300.
        Przypadek{"linear 2021, health off the tax", true, 2021, kLiniowy, 1, false, Decimal(2360)},
        // December 2024: 12 x 14 000 less the limit of 11 600 at 19 %,
        // less November's 11 x 14 000 - 11 600 at 19 %.
        Przypadek{"linear 2024, health above the limit", true, 2024,
                  rok(Decimal(20000), Decimal(5000), Decimal(1000), Decimal(1200)), 12, false, Decimal(2660)},
        // 2022 (acts of 29 October 2021 and 9 June 2022): 17 % less 5 100
        // up to the May advance; from June 12 % less 3 600, from January.
        // April: 40 000 x 17 % - 5 100 = 1 700; May: 8 500 - 5 100 - 1 700.
        Przypadek{"scale 2022, April at 17 %", false, 2022, k10000, 4, false, Decimal(1700)},
        Przypadek{"scale 2022, May at 17 %", false, 2022, k10000, 5, false, Decimal(1700)},
        // June: 60 000 x 12 % - 3 600 = 3 600, less 3 400 paid.
        Przypadek{"scale 2022, June at 12 %", false, 2022, k10000, 6, false, Decimal(200)},
        // Q1: 30 000 x 17 % - 5 100 = 0; Q2: 60 000 x 12 % - 3 600 = 3 600.
        Przypadek{"scale 2022, second quarter at 12 %", false, 2022, k10000, 6, true, Decimal(3600)},
        // 2019: 18 % less 556,02 up to August: 80 000 x 18 % - 556,02 =
        // 13 843,98 less 12 044 paid (1 244 + 6 x 1 800).
        Przypadek{"scale 2019, August at 18 %", false, 2019, k10000, 8, false, Decimal(1800)},
        // From September 17,75 % and 548,30: 85 528 x 17,75 % = 15 181,22,
        // plus 4 472 x 32 % = 1 431,04, less 548,30 = 16 063,96, less 13 844.
        Przypadek{"scale 2019, September at 17,75 %", false, 2019, k10000, 9, false, Decimal(2220)},
        // 2016: 10 000 x 19 % = 1 900 less 248,82 of the health contribution.
        Przypadek{"linear 2016", true, 2016,
                  rok(Decimal(10000), Decimal(0), Decimal(0), Decimal(0), zl(24882)), 1, false,
                  Decimal(1651)},
        // 2026 limit 14 100: August 160 000 - 14 100 = 145 900 x 19 % = 27 721,
        // less July's (140 000 - 14 000) x 19 % = 23 940.
        Przypadek{"linear 2026, health above the limit of 14 100", true, 2026,
                  rok(Decimal(20000), Decimal(0), Decimal(0), Decimal(2000)), 8, false, Decimal(3781)},
        // 2022: May without the health deduction (50 000 x 19 % - 7 600);
        // June with it: (60 000 - 3 000) x 19 % = 10 830 less 9 500.
        Przypadek{"linear 2022, May", true, 2022, rok(Decimal(10000), Decimal(0), Decimal(0), Decimal(500)),
                  5, false, Decimal(1900)},
        Przypadek{"linear 2022, June", true, 2022, rok(Decimal(10000), Decimal(0), Decimal(0), Decimal(500)),
                  6, false, Decimal(1330)},
        // The middle-class relief of January to May 2022 (art. 26 sec. 4a): at
        // 16 000 a month May's income from January is 80 000, the relief
        // (80 000 x 6,68 % - 4 566) / 0,17 = 4 576,47, the taxed income
        // 75 423,53 -> 75 424 x 17 % - 5 100 = 7 722,08, less the 5 780 paid
        // (February 340, March and April 2 720; January and February's
        // income is below the relief's 68 412) = 1 942.
        Przypadek{"scale 2022, May with the middle-class relief", false, 2022, k16000, 5, false,
                  Decimal(1942)},
        // June without it: 96 000 x 12 % - 3 600 = 7 920, less 7 722 paid.
        Przypadek{"scale 2022, June without the relief", false, 2022, k16000, 6, false, Decimal(198)},
        // Quarterly at 25 000 a month: the first quarter's 75 000 takes
        // (75 000 x 6,68 % - 4 566) / 0,17 = 2 611,76 off: 72 388 x 17 % -
        // 5 100 = 7 205,96.
        Przypadek{"scale 2022, first quarter with the relief", false, 2022,
                  rok(Decimal(25000), Decimal(0), Decimal(0), Decimal(0)), 3, true, Decimal(7206)},
        // 2027 has no published scale: 2026's, 40 000 x 12 % - 3 600.
        Przypadek{"scale 2027 carries 2026 forward", false, 2027, k10000, 4, false, Decimal(1200)},
        Przypadek{"a year before the figures", false, 2014, k2026, 1, false, std::nullopt}));

TEST(Zaliczki, AYearWithoutAPublishedScaleTakesTheScaleOfItsRecord)
{
    // The user corrected 2027's record to 10 % less 3 000: 40 000 x 10 % -
    // 3 000 = 1 000; without a record the 2026 scale (1 200). A published
    // year keeps its own scale whatever its record holds.
    const Skala poprawiona{Decimal(120000), Decimal(10), Decimal(32), Decimal(3000)};
    EXPECT_EQ(zaliczkaSkala(2027, k10000, 4, false, poprawiona), Decimal(1000));
    EXPECT_EQ(zaliczkaSkala(2027, k10000, 4, false), Decimal(1200));
    EXPECT_EQ(zaliczkaSkala(2026, k10000, 4, false, poprawiona), Decimal(1200));
}

TEST(PodatekRyczaltowy, TakesTheContributionsOffTheHighestRateFirst)
{
    MiesiacPodatnika m;
    m.przychodWgStawek = {{Decimal(3), Decimal(5000)}, {zl(850), Decimal(10000)}};
    m.spoleczne = Decimal(1000);
    m.zdrowotna = Decimal(400); // half of it comes off the revenue
    // 8 800 at 8,5 % and 5 000 at 3 %.
    EXPECT_EQ(podatekRyczaltowy(2026, {m}), Decimal(898));

    m.przychodWgStawek = {{zl(850), Decimal(10000)}};
    m.zdrowotna = Decimal(0);
    m.zdrowotnaOdliczana = Decimal(300); // 2021: off the tax
    EXPECT_EQ(podatekRyczaltowy(2021, {m}), Decimal(465));

    // A quarter: its months' revenue together.
    m.zdrowotnaOdliczana = Decimal(0);
    m.spoleczne = Decimal(0);
    EXPECT_EQ(podatekRyczaltowy(2026, {m, m, m}), Decimal(2550));
    // 2018: 10 000 at 8,5 %; 2014 lies before the figures.
    EXPECT_EQ(podatekRyczaltowy(2018, {m}), Decimal(850));
    EXPECT_EQ(podatekRyczaltowy(2014, {m}), std::nullopt);
}

} // namespace
