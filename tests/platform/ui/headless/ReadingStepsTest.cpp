// The scripted user reads what a window shows (show, show list), reaches
// what has no caption (press hint), activates list rows and windows (choose
// list, focus), posts events (event), and sees a window's title change.
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/Przegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

using namespace zv;
using zv::testing::useScript;

namespace {

class ReadingSteps : public ::testing::Test {
protected:
    void SetUp() override { Gui::reset(); }
    void TearDown() override { Gui::reset(); }
};

// A list window: a toolbar with a picture button, a label, a field, a
// disabled box, a list of two rows, and what it heard.
struct ListWindow {
    std::shared_ptr<Window> window;
    Przegladarka *list = nullptr;
    std::vector<std::string> heard;

    ListWindow()
    {
        window = gui().open<Window>(Size{400, 300}, "Kontrahenci");
        auto *toolbar = make<WdgToolbar>(window.get(), Point{0, 300}, Size{400, 32});
        toolbar->createButton(2, 1, "Dodaj nową funkcję")->activate =
            [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { heard.push_back("dodaj"); };
        // A hidden namesake does not count.
        toolbar->createButton(3, 1, "Ukryty")->hide();
        toolbar->createStatic("Maj 2026", 80, 2);
        Widget *area = window->drawingArea();
        make<Napis>(area, Point{10, 270}, "Szukaj");
        auto *search = make<PoleTekstowe>(area, Point{80, 270}, Size{150, 20}, 30);
        search->ustawDana("Kow\r\nal");
        make<PoleZaznaczenia>(area, Point{250, 270}, "Tylko VAT")->disable();
        list = make<Przegladarka>(area, Point{10, 40}, Size{380, 200});
        list->aArray->push_back(Value(Array{Value("Kowalski"), Value(Decimal::fromUnits(120050, 2))}));
        list->aArray->push_back(Value(Array{Value("Nowak  "), Value(Decimal(7))}));
        list->addColumn([](const Value &row) { return row.asArray().at(0); }, 20, "Nazwa");
        list->addColumn([](const Value &row) { return row.asArray().at(1); }, 10, "Saldo", "N");
        list->refreshAll();
        list->itemSelected = [this] { heard.push_back("wybrany " + std::to_string(list->nPos())); };
        window->show();
    }
};

// A window that records the focus and the events posted to it.
class Listening : public Window {
public:
    Listening() : Window(Size{200, 100}, "Odbiorca") {}
    std::vector<std::string> heard;
    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override
    {
        if (code == ev::kSetFocus)
            heard.push_back("fokus");
        else if (code >= ev::kUserBase)
            heard.push_back(std::to_string(code) + " " + (mp1.isEmpty() ? "nil" : mp1.toText()) + " " +
                            (mp2.isNumber() ? std::to_string(mp2.toNumber()) : mp2.toText()));
        if (code == ev::kUserQuit)
            destroy();
        return Window::handleEvent(code, mp1, mp2);
    }
};

TEST_F(ReadingSteps, ShowWritesEveryWidgetAndShowListTheCells)
{
    HeadlessFrontEnd &fe = useScript("window \"Kontrahenci\"\nshow\nshow list\nclose\n");
    ListWindow w;
    EVENTLOOP(*w.window);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(
        fe.transcript(),
        (std::vector<std::string>{
            "OKNO: Kontrahenci",
            "WIDOK: Kontrahenci {0, 0} {400, 300}",
            "ELEMENT: NAPIS - \"Szukaj\" = \"\" enabled visible {10, 270} {0, 0}",
            "ELEMENT: POLETEKSTOWE #1 \"\" = \"Kow\\r\\nal\" enabled visible {80, 270} {150, 20}",
            "ELEMENT: POLEZAZNACZENIA #2 \"Tylko VAT\" = \"N\" disabled visible {250, 270} {0, 0}",
            "ELEMENT: PRZEGLADARKA - \"\" = \"1/2\" enabled visible {10, 40} {380, 200}",
            "ELEMENT: WDGTOOLBAR - \"\" = \"\" enabled visible {0, 300} {400, 32}",
            "ELEMENT:   WDGTOOLBARPUSHBUTTON - \"Dodaj nową funkcję\" = \"\" enabled visible {0, 0} {32, 32}",
            "ELEMENT:   WDGTOOLBARPUSHBUTTON - \"Ukryty\" = \"\" enabled hidden {32, 0} {32, 32}",
            "ELEMENT:   WDGTOOLBARSTATIC - \"Maj 2026\" = \"\" enabled visible {72, 0} {80, 32}",
            "LISTA: Nazwa | Saldo",
            "WIERSZ 1*: Kowalski | 1200.50",
            "WIERSZ 2: Nowak | 7",
        }));
}

TEST_F(ReadingSteps, PressHintChooseListFocusAndEventActLikeTheUser)
{
    HeadlessFrontEnd &fe = useScript(R"(window "Kontrahenci"
press hint "Dodaj nową funkcję"
choose list 2
close
window "Odbiorca"
focus
event 134217733 "wiersz" 7
event 134217732 nil -1
)");
    ListWindow w;
    EVENTLOOP(*w.window);
    EXPECT_EQ(w.heard, (std::vector<std::string>{"dodaj", "wybrany 2"}));
    auto receiver = gui().open<Listening>();
    receiver->show();
    EVENTLOOP(*receiver);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"fokus", "134217733 wiersz 7", "134217732 nil -1"}));
}

TEST_F(ReadingSteps, StepsThatNameNothingEndTheRun)
{
    struct Case {
        const char *step;
        const char *error;
    };
    const Case cases[] = {
        {"press hint \"Ukryty\"", "the button is disabled or hidden in window \"Kontrahenci\""},
        {"press hint \"Usuń\"", "no button with the hint \"Usuń\" in window \"Kontrahenci\""},
        {"choose list 3", "the list has no row 3 in window \"Kontrahenci\""},
    };
    for (const Case &c : cases) {
        Gui::reset();
        HeadlessFrontEnd &fe = useScript(std::string("window \"Kontrahenci\"\n") + c.step + "\n");
        ListWindow w;
        EXPECT_THROW(EVENTLOOP(*w.window), ScriptError) << c.step;
        EXPECT_EQ(fe.failure(), std::string("script line 2: ") + c.error);
        EXPECT_TRUE(w.heard.empty());
    }

    Gui::reset();
    HeadlessFrontEnd &fe = useScript("window \"Odbiorca\"\nshow list\n");
    auto receiver = gui().open<Listening>();
    receiver->show();
    EXPECT_THROW(EVENTLOOP(*receiver), ScriptError);
    EXPECT_EQ(fe.failure(), "script line 2: no list in window \"Odbiorca\"");
}

TEST_F(ReadingSteps, FormatErrorsNameTheLine)
{
    struct Case {
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {"show", "'show' acts in a window: name it first with window \"Title\""},
        {"window \"A\"\nshow rows", "expected: show or show list"},
        {"window \"A\"\nchoose list", "expected: choose list <row number> [<column number>]"},
        {"window \"A\"\nchoose 2", "expected: choose list <row number> [<column number>]"},
        {"window \"A\"\nchoose list 2 x", "expected: choose list <row number> [<column number>]"},
        {"window \"A\"\npress hint Dodaj", "expected: press \"Caption\", press hint \"Hint\" or press F2"},
        {"window \"A\"\nfocus now", "expected: focus"},
        {"window \"A\"\nevent 134217735 nil",
         "expected: event <code> <mp1> <mp2>, each parameter a number, \"text\" or nil"},
        {"window \"A\"\nevent quit nil nil",
         "expected: event <code> <mp1> <mp2>, each parameter a number, \"text\" or nil"},
        {"window \"A\"\nevent 134217735 x nil",
         "expected: event <code> <mp1> <mp2>, each parameter a number, \"text\" or nil"},
    };
    for (const Case &c : cases) {
        auto steps = headless::parseScript(c.script);
        ASSERT_FALSE(steps) << c.script;
        EXPECT_NE(steps.status().message().find(c.error), std::string::npos)
            << c.script << ": " << steps.status().message();
    }
}

TEST_F(ReadingSteps, TitleChangesOfAnOpenWindowAreWritten)
{
    HeadlessFrontEnd &fe = useScript("");
    auto window = gui().open<Window>(Size{100, 100}, "Firma 2025");
    window->setTitle("Przed otwarciem"); // not shown yet: the opening line names it
    window->show();
    window->setTitle("Przed otwarciem"); // unchanged: no line
    window->setTitle("Firma 2026");
    window->destroy();
    EXPECT_EQ(fe.transcript(),
              (std::vector<std::string>{"OKNO: Przed otwarciem", "TYTUL: Przed otwarciem => Firma 2026"}));
}

} // namespace
