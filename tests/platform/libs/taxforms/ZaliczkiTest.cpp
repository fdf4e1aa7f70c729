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
        Przypadek{"a year without rules", false, 2019, k2026, 1, false, std::nullopt}));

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
    EXPECT_EQ(podatekRyczaltowy(2018, {m}), std::nullopt);
}

} // namespace
