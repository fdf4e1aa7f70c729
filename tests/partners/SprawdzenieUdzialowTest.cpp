/*
 * Tests the static share-sum check on `PlanWspolnikow` and its helpers that put shares into words.
 * `SprawdzSumeUdzialow` reads the WSPOLNIK table for the fixture's year and returns one message
 * for each day whose partner shares do not sum to 100 within tolerance. It also sets
 * `lUdzialyWspolnikowNieSumujaSie`, and sets `cUdzialyWspolnikowNieSumujaSie` to the first message
 * or "". `OpisUdzialowNaturalnie` turns twelve month-start shares and their month change texts
 * into one sentence, and `UdzialSlownie` formats a single share.
 */
#include "PartnersFixture.h"
#include "partners/PlanWspolnikow.h"

namespace zv::partnerstest {
namespace {

class SprawdzenieTest : public PartnersFixture {};

TEST_F(SprawdzenieTest, SumsWithinTheToleranceOnEveryDay)
{
    struct Case {
        const char *name;
        std::vector<std::vector<const char *>> partners; // constant shares
        bool ok;
    };
    // The tolerance admits 99.99 and 100.01 but not 99.98 or 100.02. Three shares of 33.333333 sum
    // to 99.999999 and pass.
    const std::vector<Case> cases = {
        {"two halves", {{"50"}, {"50"}}, true},
        {"three thirds", {{"33.333333"}, {"33.333333"}, {"33.333333"}}, true},
        {"99.99", {{"49.99"}, {"50"}}, true},
        {"100.01", {{"50.01"}, {"50"}}, true},
        {"99.98", {{"49.98"}, {"50"}}, false},
        {"100.02", {{"50.02"}, {"50"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table's files are removed and the table is recreated for each case, so partners from
        // earlier cases do not add to the sum.
        const std::string base = tableBasePath(dir.path(), *XDLTABLE("WSPOLNIK"), year).string();
        std::filesystem::remove(base + ".dbf");
        std::filesystem::remove(base + ".dbt");
        ASSERT_TRUE(
            XDLCREATE(tableBasePath(dir.path(), *XDLTABLE("WSPOLNIK"), year).string(), *XDLTABLE("WSPOLNIK"))
                .isOk());
        for (const auto &p : c.partners) {
            std::map<std::string, Value> f;
            // Each case uses one share for every month, written to UDZIAL01 through UDZIAL12.
            for (int m = 1; m <= 12; ++m) {
                char name[16];
                std::snprintf(name, sizeof name, "UDZIAL%02d", m);
                f[name] = Value(dec(p[0]));
            }
            dodajWspolnika(f);
        }
        const auto errors = PlanWspolnikow::SprawdzSumeUdzialow();
        EXPECT_EQ(errors.empty(), c.ok);
        EXPECT_EQ(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie, !c.ok);
        if (!c.ok) {
            // A constant wrong sum fails on every day of 2025, all 365 of them.
            EXPECT_EQ(errors.size(), 365u);
        }
    }
}

TEST_F(SprawdzenieTest, AChangeInsideAMonthIsCheckedDayByDay)
{
    dodajWspolnika(udzialy({50}));
    dodajWspolnika(udzialy({50, 50, 50, 60, 60, 60, 60, 60, 60, 60, 60, 60}, {{3, "15=60"}}));
    // The caller's area stays selected.
    ASSERT_GT(OTWORZZBIOR("WSPOLNIK"), 0);
    const int mine = tablePool().current();
    ASSERT_TRUE(tablePool().table()->goTo(2).isOk());
    const auto errors = PlanWspolnikow::SprawdzSumeUdzialow();
    EXPECT_EQ(tablePool().current(), mine);
    EXPECT_EQ(tablePool().table()->recno(), 2u);
    // The sum is 50 + 60 = 110 from 15 March onward. That is 17 days of March (15 to 31) plus 275
    // days from April to December, 292 messages in all.
    ASSERT_EQ(errors.size(), 17u + 30 + 31 + 30 + 31 + 31 + 30 + 31 + 30 + 31);
    EXPECT_EQ(errors.front(), "Błąd udziałów w dniu 15.03.2025. Suma 110.00%");
    EXPECT_EQ(errors.back(), "Błąd udziałów w dniu 31.12.2025. Suma 110.00%");
    EXPECT_TRUE(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie);
    EXPECT_EQ(PlanWspolnikow::cUdzialyWspolnikowNieSumujaSie, errors.front());
}

TEST_F(SprawdzenieTest, AnEmptyTableFailsEveryDay)
{
    // The fixture starts with an empty table, so every day sums to 0.
    const auto errors = PlanWspolnikow::SprawdzSumeUdzialow();
    ASSERT_EQ(errors.size(), 365u);
    EXPECT_EQ(errors.front(), "Błąd udziałów w dniu 01.01.2025. Suma 0.00%");
    // A wider tolerance is the caller's choice; a correct table clears the flag.
    dodajWspolnika(udzialy({100}));
    EXPECT_TRUE(PlanWspolnikow::SprawdzSumeUdzialow().empty());
    EXPECT_FALSE(PlanWspolnikow::lUdzialyWspolnikowNieSumujaSie);
    EXPECT_EQ(PlanWspolnikow::cUdzialyWspolnikowNieSumujaSie, "");
}

TEST_F(SprawdzenieTest, ShareHistoriesInWords)
{
    struct Case {
        std::vector<int> shares;
        std::map<int, std::string> changes;
        const char *text;
    };
    // Each case gives month-start shares and change texts by month number. The expected sentences,
    // unusual wording included, are the exact output the helper must keep.
    const std::vector<Case> cases = {
        {{0, 0, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
         {},
         "0% od stycznia do lutego, 50% od marca do grudnia"},
        {{100, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100},
         {},
         "100% w styczniu, 50% w lutym, 100% od marca do grudnia"},
        {{50},
         {{3, "15=60;20=50"}},
         "50% od stycznia do 14 marca, 60% od 15 marca do 19 marca, 50% od 20 marca do grudnia"},
        {{50, 50, 50, 60, 60, 60, 60, 60, 60, 60, 60, 60},
         {{3, "15=60"}},
         "50% od stycznia do 14 marca, 60% od 15 marca do grudnia"},
        // A run ending on the month's last day names the month alone.
        {{50, 50, 60, 50, 50, 50, 50, 50, 50, 50, 50, 50},
         {{3, "15=70"}},
         "50% od stycznia do lutego, 60% od marca do 14 marca, 70% od 15 marca do marca, 50% od kwietnia do "
         "grudnia"},
        // One day that is the month's last is told like the whole month.
        {{50, 50, 50, 60, 60, 60, 60, 60, 60, 60, 60, 60},
         {{3, "31=70"}},
         "50% od stycznia do 30 marca, 70% w marcu, 60% od kwietnia do grudnia"},
        // A share replaced on the day it begins holds for no day: two
        // changes on one day, a change on the month's first day.
        {{50, 50, 50, 70, 70, 70, 70, 70, 70, 70, 70, 70},
         {{3, "15=60;15=70"}},
         "50% od stycznia do 14 marca, 70% od 15 marca do grudnia"},
        {{50, 50, 50, 70, 70, 70, 70, 70, 70, 70, 70, 70},
         {{4, "1=60"}},
         "50% od stycznia do marca, 60% w kwietniu, 70% od maja do grudnia"},
    };
    for (const Case &c : cases) {
        std::array<Decimal, 12> u{};
        std::array<std::string, 12> z{};
        for (int m = 0; m < 12; ++m) {
            // A single given share stands for all twelve months.
            u[m] = Decimal(c.shares.size() == 12 ? c.shares[m] : c.shares[0]);
            if (auto it = c.changes.find(m + 1); it != c.changes.end())
                z[m] = it->second;
        }
        EXPECT_EQ(PlanWspolnikow::OpisUdzialowNaturalnie(u, z), c.text);
    }
    struct Share {
        const char *in, *out;
    };
    // Trailing zeros are dropped and longer fractions are rounded to six decimals, for example
    // 66.6666667 becomes 66.666667.
    for (const Share &s : std::vector<Share>{{"100", "100%"},
                                             {"33.5", "33.5%"},
                                             {"0", "0%"},
                                             {"12.500000", "12.5%"},
                                             {"33.3333333", "33.333333%"},
                                             {"66.6666667", "66.666667%"}})
        EXPECT_EQ(PlanWspolnikow::UdzialSlownie(dec(s.in)), s.out);
}

} // namespace
} // namespace zv::partnerstest
