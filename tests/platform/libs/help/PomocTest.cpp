#include "platform/libs/help/Pomoc.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

class PomocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        Gui::reset();
        registerHelpPublicNames(publicNames());
        auto fe = HeadlessFrontEnd::fromScriptText("");
        ASSERT_TRUE(fe);
        frontEnd = fe->get();
        gui().setFrontEnd(std::move(*fe));
    }
    void TearDown() override
    {
        Gui::reset();
        resetSession();
    }
    HeadlessFrontEnd *frontEnd = nullptr;
};

} // namespace

TEST_F(PomocTest, AboutBoxNamesTheVersionWhenKnown)
{
    publicNames().call("OPROGRAMIE");
    EXPECT_EQ(frontEnd->transcript().back(), "POWIADOMIENIE: Zelvora \"Vintrel\"");
    globals().declare("oApp", Value(ObjectRef(std::make_shared<Aplikacja>("2026.5.4.5199"))));
    publicNames().call("OPROGRAMIE");
    EXPECT_EQ(frontEnd->transcript().back(), "POWIADOMIENIE: Zelvora \"Vintrel\"\\r\\nWersja 2026.5.4.5199");
}

TEST_F(PomocTest, UnavailableWindowsSaySoInsteadOfFailing)
{
    for (const char *fn : {"POMOCZDALNA", "SPRAWDZWERSJE"}) {
        SCOPED_TRACE(fn);
        EXPECT_NO_THROW(publicNames().call(fn));
        EXPECT_EQ(frontEnd->transcript().back(),
                  "POWIADOMIENIE: Ta funkcja nie jest dostępna w tej wersji programu.");
    }
    for (const char *cls : {"POMOCTECHNICZNA", "LICENCJEOPENSOURCE", "POLITYKAPRYWATNOSCI"}) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(publicNames().create(cls));
        EXPECT_EQ(frontEnd->transcript().back(),
                  "POWIADOMIENIE: Ta funkcja nie jest dostępna w tej wersji programu.");
    }
    EXPECT_TRUE(frontEnd->finish().isOk()) << frontEnd->failure();
}
