#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Xdl.h"
#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/core/Network.h"
#include "platform/libs/settings/Opcje.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Plan.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "startup/Main.h"
#include "startup/MainLoopRules.h"
#include "startup/StartupState.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zv;
namespace fs = std::filesystem;

namespace {

// A window that records what reaches its own handling.
class Recording : public Window {
public:
    Recording() : Window(Size{300, 200}, "Rejestr") {}
    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override
    {
        received.push_back(code);
        return Window::handleEvent(code, mp1, mp2);
    }
    std::vector<int> received;
};

// A list window as the rights check sees it.
class ListaTestowa : public Plan {
public:
    ListaTestowa() { setTitle("Lista"); }
    std::string nazwaOkna() const override { return "Kontrahenci"; }
};

class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetSession();
        front = HeadlessFrontEnd::fromScriptText(script()).value().release();
        gui().setFrontEnd(std::unique_ptr<FrontEnd>(front));
        globals().declare("oApp", std::make_shared<Aplikacja>("1"));
        globals().declare("JestFormularz", false);
    }
    void TearDown() override { resetSession(); }
    virtual std::string script() const { return ""; }
    HeadlessFrontEnd *front = nullptr;
};

TEST_F(MainLoopTest, EventsWithoutTargetAreDroppedAndQuitStillReachesItsTarget)
{
    auto window = gui().open<Recording>();
    window->show();
    int blocks = 0;
    // A user event without a target is not handled, not even a block to run.
    gui().post(ev::kUserRunBlock, EventBlock([&](const EventParam &) { ++blocks; }), {});
    gui().post(ev::kUserRunBlock, EventBlock([&](const EventParam &n) { blocks += int(n.toNumber()); }), 5,
               window->id());
    gui().post(ev::kUserQuit, {}, {}, window->id());
    gui().post(ev::kKeyboard, 65, {}, window->id()); // after the quit: never fetched
    runMainLoop();
    EXPECT_EQ(blocks, 5);
    EXPECT_EQ(window->received, (std::vector<int>{ev::kUserRunBlock, ev::kUserQuit}));
}

TEST_F(MainLoopTest, StartupWindowsOpenWithTraceLines)
{
    // A program whose backup was never made: the backup reminder is due.
    zv::testing::TempFolder tmp("main-loop");
    fs::create_directories(tmp.fsPath() / "Core" / "ZV" / "Ustawienia");
    globals().declare("KatalogCore", (tmp.fsPath() / "Core" / "ZV").string() + "/");
    globals().declare("KatalogProgramu", tmp.path());
    globals().declare("Opcje", std::make_shared<Opcje>());
    auto window = gui().open<Recording>();
    auto diagnostics = Diagnostyka::instance();
    diagnostics->wlaczona = true;
    gui().post(ev::kUserStartupWindows, {}, {});
    gui().post(ev::kUserStartupWindows, {}, {}, window->id());
    gui().post(ev::kUserQuit, {}, {}, window->id());
    runMainLoop();
    // Only the event with a target opened them.
    const auto &shown = front->transcript();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "OKNO: Kopia bezpieczeństwa"), 1);
    auto lines = diagnostics->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "+OknaStartowe"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "-OknaStartowe"), lines.end());
}

TEST_F(MainLoopTest, KeysGoToTheShortcutsFirst)
{
    // F2 is bound to a macro text in the user's shortcuts.
    zv::testing::TempFolder tmp("main-loop-keys");
    globals().declare("KatalogKorzenia", tmp.path() + "/");
    globals().declare("RokKsiegowy", 2026);
    int pressed = 0;
    publicNames().addFunction("NACISNIETO", [&pressed](const Args &) {
        ++pressed;
        return Value(true);
    });
    installDictionary(tablePool());
    const TableDef *def = XDLTABLE("SKROTY");
    ASSERT_TRUE(XDLCREATE(tableBasePath(tmp.fsPath(), *def, 2026).string(), *def).isOk());
    ASSERT_GE(OTWORZZBIOR("SKROTY"), 0);
    Table *t = tablePool().table();
    ASSERT_TRUE(t->append().isOk());
    ASSERT_TRUE(t->set("KLAWISZ", Value("F2")).isOk());
    ASSERT_TRUE(t->set("KOD", Value(65649)).isOk());
    ASSERT_TRUE(t->set("MAKRO", Value("Nacisnieto()")).isOk());
    ASSERT_TRUE(t->flush().isOk());
    (void)t->unlockAll();
    ZAMKNIJZBIOR();
    SKROTYKLAWISZOWE().wlaczone = true;

    auto window = gui().open<Recording>();
    gui().post(ev::kKeyboard, 65649, {}, window->id());
    gui().post(ev::kKeyboard, 65, {}, window->id());
    gui().post(ev::kUserQuit, {}, {}, window->id());
    runMainLoop();
    EXPECT_EQ(window->received, (std::vector<int>{ev::kKeyboard, ev::kUserQuit}));
    EXPECT_EQ(pressed, 1);
}

TEST(MainLoopRules, OperationTextsAndExemptCaptions)
{
    EXPECT_EQ(callOperation("Kontrahenci", "  Nowy "), "Wywołanie w oknie \"Kontrahenci\" funkcji \"Nowy\"");
    struct Case {
        const char *caption;
        bool asked;
    } cases[] = {{"Nowy", true}, {"Wyjście", false}, {"   ", false}, {"", false}, {"Wyjście z listy", true}};
    for (const Case &c : cases)
        EXPECT_EQ(captionNeedsRight(c.caption), c.asked) << c.caption;
}

class RightsTest : public MainLoopTest {
protected:
    std::string script() const override { return ""; }
};

TEST_F(RightsTest, RefusedButtonIsReportedAndItsActionDoesNotRun)
{
    auto list = gui().open<ListaTestowa>();
    list->show();
    Widget *frame = make<Widget>(list->drawingArea());
    int pressed = 0;
    auto *button = make<PrzyciskZIkona>(frame, Point{0, 0}, Size{80, 25}, "Usuń");
    button->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) { ++pressed; };
    SIEC().wersjaSieciowa = true;
    KONTROLAUZYTKOWNIKOW().ustaw({"jan", false, {"Wywołanie w oknie \"Kontrahenci\" funkcji \"Usuń\""}});
    gui().post(ev::kActivate, {}, {}, button->id());
    gui().post(ev::kUserQuit, {}, {}, list->id());
    runMainLoop();
    EXPECT_EQ(pressed, 0);
    ASSERT_FALSE(front->transcript().empty());
    EXPECT_EQ(front->transcript().back(),
              "NIEPOWODZENIE: Nie posiadasz wystarczających uprawnień aby skorzystać z "
              "opcji:\\rWywołanie w oknie \"Kontrahenci\" funkcji \"Usuń\"");

    // In the single-user edition nothing is asked.
    SIEC().wersjaSieciowa = false;
    gui().post(ev::kActivate, {}, {}, button->id());
    gui().post(ev::kUserQuit, {}, {}, list->id());
    runMainLoop();
    EXPECT_EQ(pressed, 1);
}

} // namespace
