#include "platform/libs/appframe/Aplikacja.h"
#include "platform/libs/core/Network.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Plan.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "startup/Main.h"
#include "startup/MainLoopRules.h"
#include "startup/StartupState.h"

#include <gtest/gtest.h>

using namespace zv;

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

class MainLoopTest : public testing::Test {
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

} // namespace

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

TEST_F(MainLoopTest, StartupWindowsOpenThroughTheHookWithTraceLines)
{
    auto window = gui().open<Recording>();
    auto diagnostics = Diagnostyka::instance();
    diagnostics->wlaczona = true;
    std::vector<bool> calls;
    startupState().hooks.startupWindows = [&](bool withBackupReminder) {
        calls.push_back(withBackupReminder);
    };
    gui().post(ev::kUserStartupWindows, {}, {});
    gui().post(ev::kUserStartupWindows, {}, {}, window->id());
    gui().post(ev::kUserQuit, {}, {}, window->id());
    runMainLoop();
    EXPECT_EQ(calls, std::vector<bool>{true});
    auto lines = diagnostics->lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "+OknaStartowe"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "-OknaStartowe"), lines.end());
}

TEST_F(MainLoopTest, KeysGoToTheShortcutsFirst)
{
    auto window = gui().open<Recording>();
    startupState().hooks.shortcut = [](const EventParam &key, const EventParam &, Widget &) {
        return key.toNumber() == 65649; // F2 is a shortcut
    };
    gui().post(ev::kKeyboard, 65649, {}, window->id());
    gui().post(ev::kKeyboard, 65, {}, window->id());
    gui().post(ev::kUserQuit, {}, {}, window->id());
    runMainLoop();
    EXPECT_EQ(window->received, (std::vector<int>{ev::kKeyboard, ev::kUserQuit}));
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

namespace {

class RightsTest : public MainLoopTest {
protected:
    std::string script() const override { return ""; }
};

} // namespace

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
