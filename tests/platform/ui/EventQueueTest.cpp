// The event queue, dispatch through handleEvent, nested loops and the key scheme.
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zv;

namespace {

// Answers questions from a list and records what it was shown.
class FakeFrontEnd : public FrontEnd {
public:
    std::vector<int> answers;
    std::vector<std::string> shown;
    Answer show(const Message &m) override
    {
        shown.push_back(std::string(messageKindName(m.kind)) + ": " + m.text);
        Answer a;
        if (isQuestion(m.kind)) {
            a.button = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            a.dontAskAgain = true;
        }
        return a;
    }
    void waitForInput(EventQueue &queue) override
    {
        while (queue.isEmpty() && queue.posters() > 0)
            queue.waitForEvent(std::chrono::milliseconds(10));
        if (queue.isEmpty())
            throw std::runtime_error("idle");
    }
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui::reset();
        auto fe = std::make_unique<FakeFrontEnd>();
        frontEnd = fe.get();
        gui().setFrontEnd(std::move(fe));
    }
    void TearDown() override { Gui::reset(); }
    FakeFrontEnd *frontEnd = nullptr;
};

TEST(KeyCodes, OneSchemeForKeysButtonsAndCatalogue)
{
    struct Case {
        const char *name;
        int code;
    };
    const Case cases[] = {
        {"F1", 65648},
        {"F2", 65649},
        {"F10", 65657},
        {"F12", 65659},
        {"Enter", 65549},
        {"Ctrl+F2", 65649 + (1 << 25)},
        {"Shift+F5", 65652 + (1 << 24)},
        {"Alt+X", 65536 + 'X' + (1 << 26)},
        {"Ctrl+1", 65536 + '1' + (1 << 25)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(keys::codeOf(c.name), c.code) << c.name;
        EXPECT_EQ(keys::nameOf(c.code), c.name) << c.code;
    }
    EXPECT_EQ(keys::codeOf("f2"), 65649);
    EXPECT_FALSE(keys::codeOf("F25"));
    EXPECT_FALSE(keys::codeOf("Hyper+F2"));
    EXPECT_EQ(keys::nameOf(42), "");
    for (const auto &k : keys::catalogue())
        EXPECT_EQ(keys::codeOf(k.name), k.code) << k.name;
}

TEST(EventQueue, UserEventsKeepTheirNumbers)
{
    EXPECT_EQ(ev::kUserSetPointer, 134217730);
    EXPECT_EQ(ev::kUserPause, 134217731);
    EXPECT_EQ(ev::kUserQuit, 134217732);
    EXPECT_EQ(ev::kUserRefreshBrowse, 134217733);
    EXPECT_EQ(ev::kUserStartupWindows, 134217735);
    EXPECT_EQ(ev::kUserRunBlock, 134217736);
}

TEST_F(GuiTest, AnotherThreadPostsAndTheLoopWaitsForIt)
{
    auto token = std::make_unique<EventQueue::PosterToken>(gui().queue());
    EXPECT_FALSE(gui().queue().isIdle());
    std::thread poster([token = std::move(token)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gui().post(ev::kUserStartupWindows, 1, 2, 77);
        token->release();
    });
    Event e;
    ASSERT_TRUE(gui().fetch(e, /*wait=*/true));
    poster.join();
    EXPECT_EQ(e.code, ev::kUserStartupWindows);
    EXPECT_EQ(e.mp1.toNumber(), 1);
    EXPECT_EQ(e.target, 77u);
    EXPECT_TRUE(gui().queue().isIdle());
    EXPECT_FALSE(gui().fetch(e, /*wait=*/false));
}

TEST_F(GuiTest, CallbacksRunOnlyFromTheUsersEvents)
{
    auto w = gui().open<Window>(Size{300, 200}, "Okno");
    auto *box = make<PoleZaznaczenia>(w->drawingArea(), Point{10, 10}, "Zaznacz");
    auto *text = make<PoleTekstowe>(w->drawingArea(), Point{10, 40}, Size{100, 20}, 5);
    int selected = 0, changed = 0;
    box->selected = [&](bool, const EventParam &, PoleZaznaczenia &) { ++selected; };
    text->bZmiana = [&] { ++changed; };
    w->show();

    box->ustawDana(true);
    text->ustawDana("abcdefgh");
    EXPECT_EQ(text->pobierzDana(), "abcde");
    EXPECT_EQ(selected + changed, 0);

    gui().post(ev::kUserValue, false, {}, box->id());
    gui().post(ev::kUserValue, std::string("zażółć"), {}, text->id());
    STABLEEVENTS();
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(box->pobierzDana());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(text->pobierzDana(), "zażół");

    // A disabled field ignores the user.
    text->disable();
    gui().post(ev::kUserValue, std::string("x"), {}, text->id());
    STABLEEVENTS();
    EXPECT_EQ(changed, 1);
}

TEST_F(GuiTest, EventsForGoneTargetsAreDropped)
{
    auto w = gui().open<Window>(Size{300, 200}, "Okno");
    auto *button = make<PrzyciskZIkona>(w->drawingArea(), Point{10, 10}, Size{100, 25}, "OK", 1);
    int pressed = 0;
    button->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) { ++pressed; };
    w->show();
    WidgetId id = button->id();
    gui().post(ev::kActivate, {}, {}, id);
    gui().post(ev::kActivate, {}, {}, kNoTarget);
    STABLEEVENTS();
    EXPECT_EQ(pressed, 1);
    button->destroy();
    gui().post(ev::kActivate, {}, {}, id);
    STABLEEVENTS();
    EXPECT_EQ(pressed, 1);
}

TEST_F(GuiTest, FunctionKeyPressesTheButtonThatCarriesIt)
{
    auto w = gui().open<Window>(Size{300, 200}, "Lista");
    std::vector<std::string> log;
    for (auto [caption, key] : {std::pair{"Nowy", keys::kF1}, std::pair{"Usuń", keys::kF10}}) {
        auto *b = make<PrzyciskZIkona>(w->drawingArea(), Point{}, Size{100, 25}, caption, 1);
        b->skrotKlawiszowy(key);
        b->activate = [&log](const EventParam &, const EventParam &, PrzyciskZIkona &self) {
            log.push_back(self.caption());
        };
    }
    auto *field = make<PoleTekstowe>(w->drawingArea(), Point{}, Size{100, 20}, 10);
    w->show();
    // Keys compare exactly: F1 must not press the F10 button; keys bubble up from a field.
    gui().post(ev::kKeyboard, keys::kF10, {}, field->id());
    gui().post(ev::kKeyboard, keys::kF1, {}, w->id());
    gui().post(ev::kKeyboard, keys::kF5, {}, w->id());
    STABLEEVENTS();
    EXPECT_EQ(log, (std::vector<std::string>{"Usuń", "Nowy"}));
}

TEST_F(GuiTest, NestedLoopsEndWithTheirOwnWindow)
{
    std::vector<std::string> log;
    auto outer = gui().open<Window>(Size{300, 200}, "Zewnętrzne");
    auto *open = make<PrzyciskZIkona>(outer->drawingArea(), Point{}, Size{100, 25}, "Otwórz", 1);
    open->activate = [&](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        auto inner = gui().open<Window>(Size{100, 100}, "Wewnętrzne");
        inner->show();
        gui().post(ev::kClose, {}, {}, inner->id());
        log.push_back("inner loop " + std::to_string(gui().loopDepth() + 1));
        EVENTLOOP(*inner);
        log.push_back("inner done");
        gui().post(ev::kClose, {}, {}, outer->id());
    };
    outer->show();
    gui().post(ev::kActivate, {}, {}, open->id());
    EVENTLOOP(*outer);
    log.push_back("outer done");
    EXPECT_EQ(log, (std::vector<std::string>{"inner loop 2", "inner done", "outer done"}));
    EXPECT_TRUE(gui().windows().empty());
}

TEST_F(GuiTest, CloseCallbackReplacesTheBaseClosing)
{
    auto w = gui().open<Window>(Size{300, 200}, "Okno");
    w->show();
    int asked = 0;
    w->close = [&] { ++asked; };
    gui().post(ev::kClose, {}, {}, w->id());
    STABLEEVENTS();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->status(), 1);
    w->close = nullptr;
    gui().post(ev::kClose, {}, {}, w->id());
    STABLEEVENTS();
    EXPECT_EQ(w->status(), 0);
}

struct Refusing : Window {
    using Window::Window;
    bool init() override { return false; }
};

TEST_F(GuiTest, AWindowThatRefusesLeavesNothing)
{
    EXPECT_EQ(gui().open<Refusing>(Size{1, 1}, "Nie"), nullptr);
    EXPECT_TRUE(gui().windows().empty());
}

TEST_F(GuiTest, MessagesGoThroughTheFrontEnd)
{
    frontEnd->answers = {1, 2, 2, 3};
    NIEPOWODZENIE("Błąd\r\nzapisu");
    POWIADOMIENIE("Zapisano");
    EXPECT_TRUE(PYTANIE("Czy zapisać?"));
    EXPECT_FALSE(PYTANIENACZAS("Czy teraz?", 7));
    // Switched off with the answer no: it answers no without asking again.
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Czy pokazać?"));
    EXPECT_FALSE(PYTANIEZMOZLIWOSCIAUKRYCIA("Czy pokazać?"));
    EXPECT_EQ(PYTANIECUSTOMOWE("Co dalej?", "Wybór", {"A", "B", "C"}), 3);
    EXPECT_EQ(PYTANIECUSTOMOWE("Co dalej?", "Wybór", {"A"}), 0);
    int quitCode = -1;
    gui().quit = [&](int code) { quitCode = code; };
    EXPECT_THROW(BLADKRYTYCZNY("Program został już uruchomiony."), ProgramEnd);
    EXPECT_EQ(quitCode, 1);
    EXPECT_EQ(frontEnd->shown,
              (std::vector<std::string>{"NIEPOWODZENIE: Błąd\r\nzapisu", "POWIADOMIENIE: Zapisano",
                                        "PYTANIE: Czy zapisać?", "PYTANIENACZAS: Czy teraz?",
                                        "PYTANIEZMOZLIWOSCIAUKRYCIA: Czy pokazać?",
                                        "PYTANIECUSTOMOWE: Co dalej?", "PYTANIECUSTOMOWE: Co dalej?",
                                        "BLADKRYTYCZNY: Program został już uruchomiony."}));
}

} // namespace
