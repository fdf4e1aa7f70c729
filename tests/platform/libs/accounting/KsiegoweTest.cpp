#include "platform/libs/accounting/Ksiegowe.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "support/MainWindow.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <set>

using namespace zv;

namespace {

class KsiegoweTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        okno = zv::testing::openMainWindow();
        okno->Aktualizuj(); // the toolbar with its labels
        registerAccountingPublicNames(publicNames());
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    HeadlessFrontEnd &script(std::string_view text) { return zv::testing::useScript(text); }
    Ewidencje &ewidencje()
    {
        return dynamic_cast<Ewidencje &>(*publicNames().classObject("EWIDENCJE")->classSide());
    }

    std::shared_ptr<Okno> okno;
};

TEST_F(KsiegoweTest, NewIdentifiersAreDistinctAndFitTheUidField)
{
    auto cls = publicNames().classObject("FUNKCJEKSIEGOWE");
    ASSERT_TRUE(cls);
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string uid = cls->send("newUID").asText();
        ASSERT_EQ(uid.size(), 36u);
        EXPECT_EQ(uid[8], '-');
        EXPECT_EQ(uid[14], '4');
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST_F(KsiegoweTest, DocumentChangeNoticeIsTaken)
{
    auto cls = publicNames().classObject("FUNKCJEKSIEGOWE");
    cls->send("zmianaWDokumentachKsiegowych");
    EXPECT_EQ(dynamic_cast<FunkcjeKsiegowe &>(*cls->classSide()).zmiany(), 1);
}

TEST_F(KsiegoweTest, WithoutRegistersTheSwitchOnlyTellsTheUser)
{
    auto cls = publicNames().classObject("EWIDENCJE");
    EXPECT_FALSE(cls->send("ewidencjeAktywne").asLogical());
    HeadlessFrontEnd &fe = script("");
    cls->send("ZmienPokazywana");
    EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
    EXPECT_EQ(fe.transcript().back(), "POWIADOMIENIE: Ewidencje VAT nie są prowadzone.");
    EXPECT_EQ(okno->ileUkladowPaska(), 0);
}

TEST_F(KsiegoweTest, TheChosenRegisterIsShownAndTheWindowRefreshes)
{
    ewidencje().ustawLiczbeEwidencji(3);
    auto cls = publicNames().classObject("EWIDENCJE");
    EXPECT_TRUE(cls->send("ewidencjeAktywne").asLogical());
    struct Case {
        const char *answer;
        long shown;
        int refreshes;
    };
    for (const Case &c : {Case{"answer \"E2\"", 2, 1}, Case{"answer 2", 2, 1}, Case{"answer closed", 2, 1},
                          Case{"answer 3", 3, 2}}) {
        SCOPED_TRACE(c.answer);
        HeadlessFrontEnd &fe = script(c.answer);
        cls->send("ZmienPokazywana");
        EXPECT_TRUE(fe.finish().isOk()) << fe.failure();
        EXPECT_EQ(cls->send("pokazNumerEwidencji").asNumber().toInteger(), c.shown);
        // Each refresh that changed the register label laid the toolbar out again.
        EXPECT_EQ(okno->ileUkladowPaska(), c.refreshes);
        EXPECT_EQ(okno->etykiety()[2], "E" + std::to_string(c.shown));
    }
    EXPECT_EQ(cls->send("KrotkiNumer", {cls->send("pokazNumerEwidencji")}).asText(), "E3");
}

} // namespace
