#include "platform/libs/ledgers/ZmienMiesiac.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "support/MainWindow.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

class ZmienMiesiacTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        globals().declare("MiesiacKsiegowy", 4);
        globals().declare("RokKsiegowy", 2026);
        globals().declare("MiesiacE",
                          Value(Array{"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                      "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"}));
        okno = zv::testing::openMainWindow();
        okno->Aktualizuj(); // the toolbar with its labels
        registerLedgersPublicNames(publicNames());
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }
    long miesiac() const
    {
        return static_cast<long>(globals().get("MiesiacKsiegowy").asNumber().toInteger());
    }

    std::shared_ptr<Okno> okno;
};

} // namespace

TEST_F(ZmienMiesiacTest, TheChosenMonthBecomesTheAccountingMonthAndTheWindowRefreshes)
{
    struct Case {
        const char *answer;
        long month;
        int refreshes;
    };
    for (const Case &c : {Case{"answer \"Marzec\"", 3, 1}, Case{"answer 12", 12, 1}, Case{"answer 1", 1, 1},
                          Case{"answer closed", 4, 0}}) {
        SCOPED_TRACE(c.answer);
        globals().set("MiesiacKsiegowy", Value(4));
        const int before = okno->ileUkladowPaska();
        HeadlessFrontEnd &fe = script(c.answer);
        ASSERT_TRUE(publicNames().create("ZMIENMIESIAC"));
        EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
        EXPECT_EQ(miesiac(), c.month);
        EXPECT_EQ(okno->ileUkladowPaska() - before, c.refreshes);
    }
}

TEST_F(ZmienMiesiacTest, OnlyMonthsOfTheYearAreTaken)
{
    for (int bad : {0, 13, -1}) {
        EXPECT_FALSE(zmienMiesiacKsiegowy(bad)) << bad;
        EXPECT_EQ(miesiac(), 4);
    }
    EXPECT_EQ(okno->ileUkladowPaska(), 0);
    EXPECT_TRUE(zmienMiesiacKsiegowy(7));
    EXPECT_EQ(miesiac(), 7);
}

TEST_F(ZmienMiesiacTest, WorksWithoutAMainWindowOrTheVariable)
{
    resetSession();
    EXPECT_TRUE(zmienMiesiacKsiegowy(9));
    EXPECT_EQ(miesiac(), 9);
}
