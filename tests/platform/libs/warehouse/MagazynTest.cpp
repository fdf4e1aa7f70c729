#include "platform/libs/warehouse/Magazyn.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include "support/FakeMainWindow.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

using OknoGlowne = zv::testing::FakeMainWindow;

class MagazynTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        okno = std::make_shared<OknoGlowne>();
        globals().declare("GOkno", Value(ObjectRef(okno)));
        globals().declare("cDomyslnyMagazyn", Value("MAG"));
        registerWarehousePublicNames(publicNames());
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    std::string magazyn() const { return globals().get("cDomyslnyMagazyn").asText(); }

    std::shared_ptr<OknoGlowne> okno;
};

} // namespace

TEST_F(MagazynTest, TheEnteredCodeBecomesTheDefaultWarehouse)
{
    struct Case {
        const char *script;
        const char *code;
        int refreshes;
    };
    for (const Case &c : {Case{"set \"Magazyn:\" \" hurt \"\npress \"OK\"", "HURT", 1},
                          Case{"set \"Magazyn:\" \"\"\npress \"OK\"\npress \"Anuluj\"", "MAG", 0},
                          Case{"set \"Magazyn:\" \"X\"\npress \"Anuluj\"", "MAG", 0}}) {
        SCOPED_TRACE(c.script);
        globals().set("cDomyslnyMagazyn", Value("MAG"));
        okno->odswiezenia = 0;
        auto fe =
            HeadlessFrontEnd::fromScriptText(std::string("window \"Domyślny magazyn\"\n") + c.script + "\n");
        ASSERT_TRUE(fe);
        HeadlessFrontEnd *raw = fe->get();
        gui().setFrontEnd(std::move(*fe));
        publicNames().call("ZMIENMAGAZYN");
        auto w = gui().findWindow("Domyślny magazyn");
        ASSERT_TRUE(w);
        try {
            EVENTLOOP(*w);
        } catch (const ScriptError &e) {
            FAIL() << e.what();
        }
        EXPECT_TRUE(raw->finish().isOk()) << raw->failure();
        EXPECT_EQ(magazyn(), c.code);
        EXPECT_EQ(okno->odswiezenia, c.refreshes);
    }
}

TEST_F(MagazynTest, CodesLongerThanTheFieldAreRefused)
{
    EXPECT_FALSE(ustawDomyslnyMagazyn("ABCDEFGHIJK"));
    EXPECT_FALSE(ustawDomyslnyMagazyn("   "));
    EXPECT_EQ(magazyn(), "MAG");
    EXPECT_TRUE(ustawDomyslnyMagazyn("abcdefghij"));
    EXPECT_EQ(magazyn(), "ABCDEFGHIJ");
}

TEST_F(MagazynTest, DocumentWindowNeverReachesTheCreatedState)
{
    ObjectRef doc = publicNames().create("NOWYDOKUMENTMAGAZYNU");
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->send("status").asNumber().toInteger(), 1);
}
