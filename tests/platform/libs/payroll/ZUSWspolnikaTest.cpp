#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/libs/payroll/Choroba.h"
#include "platform/libs/payroll/PlanWspolczynnikowPlac.h"
#include "platform/libs/payroll/PrzegladarkaZUSWspolnika.h"
#include "platform/libs/payroll/StawkiZUS.h"

#include "platform/runtime/Object.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Przegladarka.h"

#include "support/Decimals.h"

#include <gtest/gtest.h>

#include <optional>

namespace zv {
namespace {

namespace k = kolumnaZUS;

using testing::dec;

Decimal at(const ArrayRef &months, int month, int column)
{
    const Value &v =
        (*months)[static_cast<std::size_t>(month - 1)].asArray()[static_cast<std::size_t>(column - 1)];
    return v.isNumber() ? v.asNumber() : Decimal(-1);
}

class ZUSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        globals().declare("RokKsiegowy", 2025);
    }
    void TearDown() override { resetSession(); }

    // The year filled from January with a variant and computed.
    ArrayRef policz(ZUSWSPOLNIKA &z, int year, const std::string &variant, bool sickness = true)
    {
        z.nRok = year;
        Value filled = z.wypelnijPodstawePelna(z.toArray(), 1, variant, sickness, true, Date(), Date(),
                                               std::string(12, ' '), "");
        EXPECT_TRUE(filled.isArray());
        return z.oblicz(filled.asArrayRef());
    }
};

TEST_F(ZUSTest, SocialContributionsOfTheUsualAndPreferentialBases)
{
    struct Case {
        int year;
        int month;
        const char *variant;
        const char *base, *emerytalna, *rentowa, *chorobowa, *wypadkowa, *fp;
    };
    const std::vector<Case> cases = {
        {2021, 3, "S", "3155.40", "615.93", "252.43", "77.31", "52.70", "77.31"},
        {2024, 3, "S", "4694.40", "916.35", "375.55", "115.01", "78.40", "115.01"},
        {2025, 3, "S", "5203.80", "1015.78", "416.30", "127.49", "86.90", "127.49"},
        {2025, 3, "W", "5203.80", "1015.78", "416.30", "127.49", "86.90", "127.49"},
        // Preferential bases are below the minimum wage: no Labour Fund.
        {2025, 3, "P", "1399.80", "273.24", "111.98", "34.30", "23.38", "0.00"},
        {2023, 1, "P", "1047.00", "204.37", "83.76", "25.65", "17.48", "0.00"},
        {2023, 7, "P", "1080.00", "210.82", "86.40", "26.46", "18.04", "0.00"},
        {2024, 3, "M+", "1272.60", "248.41", "101.81", "31.18", "21.25", "0.00"},
        // The relief at start: no social contributions at all.
        {2025, 3, "U", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"},
        {2017, 3, "S", "2557.80", "499.28", "204.62", "62.67", "46.04", "62.67"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + " " + c.variant);
        ZUSWSPOLNIKA z;
        const ArrayRef t = policz(z, c.year, c.variant);
        EXPECT_EQ(at(t, c.month, k::kPodstawaSpoleczna), dec(c.base));
        EXPECT_EQ(at(t, c.month, k::kEmerytalna), dec(c.emerytalna));
        EXPECT_EQ(at(t, c.month, k::kRentowa), dec(c.rentowa));
        EXPECT_EQ(at(t, c.month, k::kChorobowa), dec(c.chorobowa));
        EXPECT_EQ(at(t, c.month, k::kWypadkowa), dec(c.wypadkowa));
        EXPECT_EQ(at(t, c.month, k::kFunduszPracy), dec(c.fp));
        EXPECT_EQ(at(t, c.month, k::kSpoleczne),
                  dec(c.emerytalna) + dec(c.rentowa) + dec(c.chorobowa) + dec(c.wypadkowa));
    }
}

TEST_F(ZUSTest, SicknessIsOptional)
{
    ZUSWSPOLNIKA z;
    const ArrayRef t = policz(z, 2025, "S", false);
    EXPECT_EQ(at(t, 6, k::kChorobowa), Decimal(0));
    EXPECT_EQ(at(t, 6, k::kSpoleczne), dec("1518.98"));
}

TEST_F(ZUSTest, HealthContributionByYearAndTaxForm)
{
    struct Case {
        int year;
        int month;
        int variant;
        const char *income;
        const char *health;
        const char *deducted;
    };
    const std::vector<Case> cases = {
        // Up to 2021 one fixed base, of which 7.75 % is deducted from the tax.
        {2020, 5, ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "0", "362.34", "312.02"},
        {2021, 5, ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "0", "381.81", "328.78"},
        {2019, 5, ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "0", "342.32", "294.78"},
        // Tax scale: 9 % of income, at least 9 % of the lowest base.
        {2022, 5, ZUSWSPOLNIKA::kZdrowotneSkala, "0", "270.90", "0"},
        {2023, 5, ZUSWSPOLNIKA::kZdrowotneSkala, "0", "314.10", "0"},
        {2024, 5, ZUSWSPOLNIKA::kZdrowotneSkala, "10000", "900.00", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneSkala, "0", "314.96", "0"},
        // January belongs to the previous year's contribution year.
        {2025, 1, ZUSWSPOLNIKA::kZdrowotneSkala, "0", "381.78", "0"},
        // 2026: 100 % of the 4 806 zł minimum wage again, 9 % = 432.54.
        {2026, 5, ZUSWSPOLNIKA::kZdrowotneSkala, "0", "432.54", "0"},
        // Linear tax: 4.9 % of income, at least the scale's minimum.
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneLiniowy, "10000", "490.00", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneLiniowy, "1000", "314.96", "0"},
        // Flat rate: 60 / 100 / 180 % of the Q4 average wage.
        {2024, 5, ZUSWSPOLNIKA::kZdrowotneRyczalt1, "0", "419.46", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneRyczalt1, "0", "461.66", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneRyczalt2, "0", "769.43", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneRyczalt3, "0", "1384.97", "0"},
        // The flat-rate bases follow the calendar year: January 2025 takes
        // 2025's (ZUS: 5 129.51 zł from 1 January 2025).
        {2025, 1, ZUSWSPOLNIKA::kZdrowotneRyczalt1, "0", "461.66", "0"},
        {2023, 5, ZUSWSPOLNIKA::kZdrowotneRyczalt1, "0", "376.16", "0"},
        // Tax card: 9 % of the minimum wage (2025: of 75 % of 4 666 zł,
        // 3 499.50 zł), by the calendar year.
        {2024, 5, ZUSWSPOLNIKA::kZdrowotneKarta, "0", "381.78", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneKarta, "0", "314.96", "0"},
        {2025, 1, ZUSWSPOLNIKA::kZdrowotneKarta, "0", "314.96", "0"},
        {2026, 1, ZUSWSPOLNIKA::kZdrowotneKarta, "0", "432.54", "0"},
        {2025, 5, ZUSWSPOLNIKA::kZdrowotneBrak, "0", "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.month) + " variant " +
                     std::to_string(c.variant));
        ZUSWSPOLNIKA z;
        z.nRok = c.year;
        ArrayRef t = z.toArray();
        Array &row = (*t)[static_cast<std::size_t>(c.month - 1)].asArray();
        row[k::kZdrowotneLicz - 1] = Value(c.variant);
        row[k::kDochod - 1] = Value(dec(c.income));
        t = z.oblicz(t);
        EXPECT_EQ(at(t, c.month, k::kZdrowotna), dec(c.health));
        EXPECT_EQ(at(t, c.month, k::kZdrowotnaOdliczana), dec(c.deducted));
    }
}

TEST_F(ZUSTest, AutomaticHealthFollowsTheTaxSettlement)
{
    ZUSWSPOLNIKA z;
    z.nRok = 2025;
    ArrayRef t = z.toArray();
    (*t)[4].asArray()[k::kDochod - 1] = Value(Decimal(10000));
    z.pit5L = [] { return 2; };
    EXPECT_EQ(at(z.oblicz(t), 5, k::kZdrowotna), dec("490.00"));
    z.pit5L = [] { return 1; };
    EXPECT_EQ(at(z.oblicz(t), 5, k::kZdrowotna), dec("900.00"));
    // Switched off: the entered amounts stay.
    (*t)[4].asArray()[k::kZdrowotna - 1] = Value(dec("123.45"));
    z.nieObliczajZdrowotnego = [] { return true; };
    EXPECT_EQ(at(z.oblicz(t), 5, k::kZdrowotna), dec("123.45"));
}

TEST_F(ZUSTest, StartDateHolidayExemptionsAndSuspension)
{
    ZUSWSPOLNIKA z;
    z.nRok = 2025;
    z.dataRozpoczeciaDzialalnosci = [] { return Date::fromYmd(2025, 3, 16); };
    z.wakacjeZUS = [] { return std::string("     T      "); };
    z.okresyZwolnienia = [] {
        return Array{Value(Array{"L4", Date::fromYmd(2025, 4, 1), Date::fromYmd(2025, 4, 10), 313}),
                     Value(Array{"Inny", Date::fromYmd(2025, 8, 1), Date::fromYmd(2025, 8, 31), 0})};
    };
    std::string suspension(12, 'N');
    suspension[10] = 'T';
    Value filled = z.wypelnijPodstawePelna(z.toArray(), 1, "S", true, true, Date(),
                                           Date::fromYmd(2025, 3, 16), suspension, "");
    ASSERT_TRUE(filled.isArray());
    const ArrayRef t = z.oblicz(filled.asArrayRef());
    // Before the start nothing is due, health included.
    EXPECT_EQ(at(t, 2, k::kEmerytalna), Decimal(0));
    EXPECT_EQ(at(t, 2, k::kZdrowotna), Decimal(0));
    // The start month: 16 days of 30.
    EXPECT_EQ(at(t, 3, k::kEmerytalna), dec("541.75"));
    // Ten days of incapacity in April take ten thirtieths off the base.
    EXPECT_EQ(at(t, 4, k::kEmerytalna), dec("677.19"));
    EXPECT_EQ(at(t, 4, k::kZdrowotna), dec("314.96"));
    // The holiday month: no social contributions, health still due.
    EXPECT_EQ(at(t, 6, k::kSpoleczne), Decimal(0));
    EXPECT_EQ(at(t, 6, k::kFunduszPracy), Decimal(0));
    EXPECT_EQ(at(t, 6, k::kZdrowotna), dec("314.96"));
    // A whole month exempt.
    EXPECT_EQ(at(t, 8, k::kSpoleczne), Decimal(0));
    // A suspended month: nothing at all.
    EXPECT_EQ(at(t, 11, k::kSpoleczne), Decimal(0));
    EXPECT_EQ(at(t, 11, k::kZdrowotna), Decimal(0));
    EXPECT_EQ(at(t, 12, k::kEmerytalna), dec("1015.78"));
}

// A month not insured throughout has a thirtieth of the declared base for
// every insured day, whatever the month's length; a whole month exempt has
// none. The business start and the exemption periods count together.
TEST_F(ZUSTest, AMonthNotInsuredThroughoutHasAThirtiethPerInsuredDay)
{
    struct Case {
        const char *name;
        int month;
        Date start;
        std::vector<std::pair<Date, Date>> periods;
        const char *emerytalna, *rentowa, *chorobowa;
    };
    auto d = [](int m, int day) { return Date::fromYmd(2026, m, day); };
    const std::vector<Case> cases = {
        {"May 1-10, 21 of 31 days", 5, Date(), {{d(5, 1), d(5, 10)}}, "772.29", "316.51", "96.93"},
        {"February 1-10, 18 of 28 days", 2, Date(), {{d(2, 1), d(2, 10)}}, "661.96", "271.30", "83.08"},
        {"July 1-30, 1 of 31 days", 7, Date(), {{d(7, 1), d(7, 30)}}, "36.78", "15.07", "4.62"},
        {"June 1-10, 20 of 30 days", 6, Date(), {{d(6, 1), d(6, 10)}}, "735.51", "301.44", "92.32"},
        {"August exempt throughout", 8, Date(), {{d(7, 20), d(9, 2)}}, "0.00", "0.00", "0.00"},
        {"start 15 February, 14 days", 2, d(2, 15), {}, "514.86", "211.01", "64.62"},
        {"start 15 February, exempt 1-20", 2, d(2, 15), {{d(2, 1), d(2, 20)}}, "294.21", "120.58", "36.93"},
        {"a whole month without exemption",
         3,
         d(2, 15),
         {{d(2, 1), d(2, 20)}},
         "1103.27",
         "452.16",
         "138.47"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZUSWSPOLNIKA z;
        z.nRok = 2026;
        const Date start = c.start;
        z.dataRozpoczeciaDzialalnosci = [start] { return start; };
        Array periods;
        for (const auto &[from, to] : c.periods)
            periods.push_back(Value(Array{"L4", from, to, 313}));
        z.okresyZwolnienia = [periods] { return periods; };
        const ArrayRef t = policz(z, 2026, "S");
        EXPECT_EQ(at(t, c.month, k::kPodstawaSpoleczna), dec("5652.00"));
        EXPECT_EQ(at(t, c.month, k::kEmerytalna), dec(c.emerytalna));
        EXPECT_EQ(at(t, c.month, k::kRentowa), dec(c.rentowa));
        EXPECT_EQ(at(t, c.month, k::kChorobowa), dec(c.chorobowa));
    }
}

// A company object answering only whether it keeps the flat-rate register.
class FirmaRyczaltowa : public Object {
public:
    Value get(std::string_view member) const override { return Value(member == "ryczalt"); }
};

// The flat-rate health contribution worked out automatically takes its tier
// from the previous year's revenue when it is based on it (up to 60 000 zł:
// 60 %, up to 300 000 zł: 100 %, above: 180 % of the average wage), in every
// month of the year; without it the lowest tier. A tier chosen for a month
// stays.
TEST_F(ZUSTest, FlatRateHealthFollowsThePreviousYearsRevenue)
{
    globals().declare("oFirma", Value(ObjectRef(std::make_shared<FirmaRyczaltowa>())));
    struct Case {
        std::optional<const char *> revenue; // nothing: not based on it
        int chosen;                          // February's variant
        const char *january, *february, *december;
    };
    const std::vector<Case> cases = {
        // 2026's bases from January (Q4 2025 average wage 9 228.64 zł):
        // 9 % of 5 537.18, 9 228.64 and 16 611.55 zł.
        {std::nullopt, ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "498.35", "498.35", "498.35"},
        {"60000.00", ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "498.35", "498.35", "498.35"},
        {"100000.00", ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "830.58", "830.58", "830.58"},
        {"300000.00", ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "830.58", "830.58", "830.58"},
        {"300000.01", ZUSWSPOLNIKA::kZdrowotneAutomatycznie, "1495.04", "1495.04", "1495.04"},
        {"100000.00", ZUSWSPOLNIKA::kZdrowotneRyczalt1, "830.58", "498.35", "830.58"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.revenue.value_or("none")) + " variant " + std::to_string(c.chosen));
        ZUSWSPOLNIKA z;
        z.nRok = 2026;
        const std::optional<Decimal> revenue =
            c.revenue ? std::optional<Decimal>(dec(*c.revenue)) : std::nullopt;
        z.przychodPoprzedniegoRoku = [revenue] { return revenue; };
        ArrayRef t = z.toArray();
        (*t)[1].asArray()[k::kZdrowotneLicz - 1] = Value(c.chosen);
        t = z.oblicz(t);
        EXPECT_EQ(at(t, 1, k::kZdrowotna), dec(c.january));
        EXPECT_EQ(at(t, 2, k::kZdrowotna), dec(c.february));
        EXPECT_EQ(at(t, 12, k::kZdrowotna), dec(c.december));
    }
}

// "Ulga na start" covers six full calendar months after the business starts
// (a start after the 1st adds the rest of its month; no start date: from the
// chosen month); the preferential base follows for 24 months, then the
// usual base. Months before the chosen one and before the start stay empty.
TEST_F(ZUSTest, TheReliefAtStartEndsAfterSixFullMonths)
{
    struct Case {
        Date start;
        int fromMonth;
        const char *variants; // per month: ' ' none, 'U' relief, 'P' preferential, 'S' usual
    };
    const std::vector<Case> cases = {
        {Date::fromYmd(2026, 1, 1), 1, "UUUUUUPPPPPP"},
        {Date::fromYmd(2026, 3, 15), 1, "  UUUUUUUPPP"},
        {Date::fromYmd(2026, 3, 1), 1, "  UUUUUUPPPP"},
        {Date::fromYmd(2025, 10, 10), 1, "UUUUPPPPPPPP"},
        {Date::fromYmd(2024, 6, 1), 1, "PPPPPPPPPPPS"},
        {Date::fromYmd(2023, 3, 1), 1, "SSSSSSSSSSSS"},
        {Date(), 4, "   UUUUUUPPP"},
        {Date::fromYmd(2026, 1, 1), 9, "        PPPP"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.start.isEmpty() ? std::string("no start") : c.start.format()) + " from " +
                     std::to_string(c.fromMonth));
        ZUSWSPOLNIKA z;
        z.nRok = 2026;
        Value filled = z.wypelnijPodstawePelna(z.toArray(), c.fromMonth, "U", true, false, Date(), c.start,
                                               std::string(12, ' '), "");
        ASSERT_TRUE(filled.isArray());
        const ArrayRef t = z.oblicz(filled.asArrayRef());
        for (int m = 1; m <= 12; ++m) {
            SCOPED_TRACE(m);
            const char expected = c.variants[m - 1];
            const Array &row = (*t)[static_cast<std::size_t>(m - 1)].asArray();
            EXPECT_EQ(row[k::kWariant - 1].asText(), std::string(1, expected));
            const char *base = expected == 'P' ? "1441.80" : expected == 'S' ? "5652.00" : "0.00";
            EXPECT_EQ(at(t, m, k::kPodstawaSpoleczna), dec(base));
            EXPECT_EQ(row[k::kUbezpieczenieChorobowe - 1].asLogical(), expected == 'P' || expected == 'S');
            EXPECT_EQ(at(t, m, k::kEmerytalna).isZero(), expected == ' ' || expected == 'U');
        }
    }
}

TEST_F(ZUSTest, LabourFundEndsWithAge)
{
    ZUSWSPOLNIKA z;
    // A man born on 15 March 1965 turns 60 in March 2025.
    z.cPESEL = "65031512313";
    const ArrayRef t = policz(z, 2025, "S");
    EXPECT_EQ(at(t, 3, k::kFunduszPracy), dec("127.49"));
    EXPECT_EQ(at(t, 4, k::kFunduszPracy), Decimal(0));
}

TEST_F(ZUSTest, FillStartsAtTheChosenMonthAndRefusesNonsense)
{
    ZUSWSPOLNIKA z;
    z.nRok = 2025;
    Value filled = z.wypelnijPodstawePelna(z.toArray(), 7, "S", true, true, Date(), Date(), "", "");
    ASSERT_TRUE(filled.isArray());
    EXPECT_EQ(at(filled.asArrayRef(), 6, k::kPodstawaSpoleczna), Decimal(0));
    EXPECT_EQ(at(filled.asArrayRef(), 7, k::kPodstawaSpoleczna), dec("5203.80"));
    EXPECT_TRUE(z.wypelnijPodstawePelna(z.toArray(), 13, "S", true, true, Date(), Date(), "", "").isNil());
    z.nRok = 1999; // a year without amounts
    EXPECT_TRUE(z.wypelnijPodstawePelna(z.toArray(), 1, "S", true, true, Date(), Date(), "", "").isNil());
}

TEST_F(ZUSTest, XmlRoundTripGivesEqualText)
{
    ZUSWSPOLNIKA a;
    const ArrayRef t = policz(a, 2024, "P");
    a.fromArray(t);
    const std::string xml = a.toXML();
    ZUSWSPOLNIKA b;
    ASSERT_TRUE(b.fromXML(xml));
    EXPECT_EQ(b.nRok, 2024);
    EXPECT_EQ(b.toXML(), xml);
    for (int m = 1; m <= 12; ++m)
        for (int c : {k::kPodstawaSpoleczna, k::kEmerytalna, k::kZdrowotna})
            EXPECT_EQ(at(b.toArray(), m, c), at(a.toArray(), m, c));
    EXPECT_EQ(b.podstawaUbezpieczeniaSpolecznego(3).asNumber(), dec("1272.60"));
    EXPECT_TRUE(ZUSWSPOLNIKA().podstawaUbezpieczeniaSpolecznego(3).isNil());
    // Equal contents, equal text; an empty memo is an empty table.
    ZUSWSPOLNIKA c, d;
    ASSERT_TRUE(c.fromXML(""));
    ASSERT_TRUE(d.fromXML("   "));
    EXPECT_EQ(c.toXML(), d.toXML());
    // Not our XML: refused, the table left empty.
    EXPECT_FALSE(c.fromXML("<Inny/>"));
    EXPECT_FALSE(c.fromXML("<ZUSWspolnika><Miesiac"));
}

TEST_F(ZUSTest, HealthMappingAndIllnessCodes)
{
    const MapaWartosci &mapa = ZUSWSPOLNIKA::MapaZdrowotneLicz();
    ASSERT_FALSE(mapa.empty());
    for (std::size_t i = 0; i < mapa.size(); ++i)
        EXPECT_EQ(mapa[i].first, static_cast<int>(i)); // numbered from 0
    EXPECT_EQ(Mapowanie::opis(0, mapa), "Automatycznie");
    EXPECT_EQ(Mapowanie::opis(99, mapa), "");
    EXPECT_EQ(ZUSWSPOLNIKA::KolumnaZdrowotneLicz(), k::kZdrowotneLicz);
    EXPECT_FALSE(CHOROBA::aKodyChorob().empty());
}

TEST_F(ZUSTest, BrowserAndRatesWindow)
{
    Gui::reset();
    auto rates = PLANWSPOLCZYNNIKOWPLAC::otworz();
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->title(), "Stawki i współczynniki 2025");
    ASSERT_GT(rates->oPrzegladarka->rowCount(), 5);
    EXPECT_EQ(rates->oPrzegladarka->rowTexts(1)[0], "Składka emerytalna");
    auto *browser = make<PRZEGLADARKAZUSWSPOLNIKA>(rates->drawingArea(), Point{0, 0}, Size{500, 300});
    EXPECT_EQ(browser->rowCount(), 12);
    ZUSWSPOLNIKA z;
    browser->aArray = policz(z, 2025, "S");
    browser->refreshAll();
    EXPECT_EQ(browser->rowTexts(1)[1], "5 203,80"); // as the window shows it
    EXPECT_EQ(browser->getArray(), browser->aArray);
    Gui::reset();
}

} // namespace
} // namespace zv
