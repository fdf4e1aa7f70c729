// The scripted user sees what a desktop user sees, and no more: a password
// field shows marks, not the typed text, anywhere in the transcript; a box
// without a caption is reached by the place show writes for it.
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zv;
using zv::testing::useScript;

namespace {

class WhatTheUserSees : public ::testing::Test {
protected:
    void SetUp() override { Gui::reset(); }
    void TearDown() override { Gui::reset(); }
};

std::string joined(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &line : lines)
        out += line + "\n";
    return out;
}

// A login: a user name, a password field and a button that asks a question.
struct Login {
    std::shared_ptr<Window> window;
    PoleTekstowe *password = nullptr;

    explicit Login(bool disabled = false)
    {
        window = gui().open<Window>(Size{300, 200}, "Logowanie");
        Widget *area = window->drawingArea();
        make<Napis>(area, Point{10, 150}, "Użytkownik");
        make<PoleTekstowe>(area, Point{100, 150}, Size{150, 20}, 30);
        make<Napis>(area, Point{10, 120}, "Hasło");
        password = make<PoleTekstowe>(area, Point{100, 120}, Size{150, 20}, 30);
        password->unReadable = true;
        if (disabled)
            password->disable();
        make<PrzyciskZIkona>(area, Point{10, 10}, Size{100, 25}, "Zaloguj", 2)->activate =
            [](const EventParam &, const EventParam &, PrzyciskZIkona &) { (void)PYTANIE("Zalogować?"); };
        window->show();
    }
};

TEST_F(WhatTheUserSees, APasswordShowsAsMarksAndNeverInTheClear)
{
    struct Case {
        const char *name;
        const char *script;
        bool disabled;
        const char *expected; // a line the transcript must hold
    };
    const Case cases[] = {
        {"show",
         "window \"Logowanie\"\nset \"Użytkownik\" \"jan\"\nset \"Hasło\" \"sekret123ą\"\nshow\nclose\n",
         false, "ELEMENT: POLETEKSTOWE #2 \"\" = \"**********\" enabled visible {100, 120} {150, 20}"},
        {"disabled field", "window \"Logowanie\"\nset \"Hasło\" \"sekret123ą\"\n", true,
         "SCRIPT ERROR: script line 2: the field 'set \"Hasło\" \"**********\"' is disabled or hidden in "
         "window "
         "\"Logowanie\""},
        {"question before the step",
         "window \"Logowanie\"\npress \"Zaloguj\"\nset \"Hasło\" \"sekret123ą\"\n", false,
         "SCRIPT ERROR: a question has no scripted answer: PYTANIE \"Zalogować?\" (the next step, line 3, is "
         "'set \"Hasło\" \"**********\"')"},
    };
    for (const Case &c : cases) {
        Gui::reset();
        HeadlessFrontEnd &fe = useScript(c.script);
        Login login(c.disabled);
        try {
            EVENTLOOP(*login.window);
        } catch (const ScriptError &) {
        }
        const std::string transcript = joined(fe.transcript());
        EXPECT_NE(transcript.find(std::string(c.expected) + "\n"), std::string::npos) << c.name << "\n"
                                                                                      << transcript;
        EXPECT_EQ(transcript.find("sekret"), std::string::npos) << c.name << "\n" << transcript;
        EXPECT_EQ(fe.finish().message().find("sekret"), std::string::npos) << c.name;
    }
}

// Rows of two boxes without captions, the row's name right of them, as the
// options window lists the documents of a period's close.
TEST_F(WhatTheUserSees, FieldsWithoutANameAreReachedByTheirPlace)
{
    HeadlessFrontEnd &fe = useScript("window \"Dokumenty\"\nshow\ntick #2 # the second box\nuntick #3\n"
                                     "tick #1\nset #5 \"uwagi\"\nclose\n");
    auto window = gui().open<Window>(Size{300, 200}, "Dokumenty");
    Widget *area = window->drawingArea();
    std::vector<PoleZaznaczenia *> boxes;
    for (int row = 0; row < 2; ++row) {
        boxes.push_back(make<PoleZaznaczenia>(area, Point{20, 150 - 30 * row}, ""));
        boxes.push_back(make<PoleZaznaczenia>(area, Point{60, 150 - 30 * row}, ""));
        make<Napis>(area, Point{90, 150 - 30 * row}, row == 0 ? "Faktura" : "Rachunek");
    }
    boxes[2]->ustawDana(true);
    auto *note = make<PoleTekstowe>(area, Point{20, 60}, Size{150, 20}, 30);
    window->show();
    EVENTLOOP(*window);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(boxes[0]->pobierzDana(), true);
    EXPECT_EQ(boxes[1]->pobierzDana(), true);
    EXPECT_EQ(boxes[2]->pobierzDana(), false);
    EXPECT_EQ(boxes[3]->pobierzDana(), false);
    EXPECT_EQ(note->pobierzDana(), "uwagi");
    const std::vector<std::string> &t = fe.transcript();
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[2], "ELEMENT: POLEZAZNACZENIA #1 \"\" = \"N\" enabled visible {20, 150} {0, 0}");
    EXPECT_EQ(t[3], "ELEMENT: POLEZAZNACZENIA #2 \"\" = \"N\" enabled visible {60, 150} {0, 0}");
    EXPECT_NE(std::find(t.begin(), t.end(),
                        "ELEMENT: POLETEKSTOWE #5 \"\" = \"\" enabled visible {20, 60} {150, 20}"),
              t.end())
        << joined(t);

    struct Case {
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {"window \"A\"\ntick #0",
         "script line 2: expected a field's place as show numbers it (#12), found '#0'"},
        {"window \"A\"\ntick #1x",
         "script line 2: expected a field's place as show numbers it (#12), found '#1x'"},
        {"window \"A\"\ntick", "script line 2: expected: tick <number, #place or \"caption\">"},
    };
    for (const Case &c : cases) {
        auto steps = headless::parseScript(c.script);
        ASSERT_FALSE(steps) << c.script;
        EXPECT_EQ(steps.status().message(), c.error);
    }
    // A comment stays a comment, also at the start of a line.
    auto steps = headless::parseScript("#1 first\nwindow \"A\" # #2\ntick \"B\" #comment\n");
    ASSERT_TRUE(steps) << steps.status().message();
    EXPECT_EQ(steps->size(), 2u);
}

TEST_F(WhatTheUserSees, APlaceThatNamesNothingEndsTheRun)
{
    HeadlessFrontEnd &fe = useScript("window \"Dokumenty\"\ntick #3\n");
    auto window = gui().open<Window>(Size{300, 200}, "Dokumenty");
    make<PoleZaznaczenia>(window->drawingArea(), Point{20, 150}, "");
    window->show();
    EXPECT_THROW(EVENTLOOP(*window), ScriptError);
    EXPECT_EQ(fe.failure(), "script line 2: no field #3 in window \"Dokumenty\"");
}

// Texts with quotes in them are written as a script writes them, and a
// drop-down's items follow its line.
TEST_F(WhatTheUserSees, ShowEscapesQuotesAndWritesADropDownsItems)
{
    HeadlessFrontEnd &fe =
        useScript("window \"Urząd\"\nshow\npick \"Urząd skarbowy\" \"URZĄD \\\"B\\\"\"\nshow\nclose\n");
    auto window = gui().open<Window>(Size{300, 200}, "Urząd");
    Widget *area = window->drawingArea();
    make<Napis>(area, Point{10, 150}, "Zelvora \"Vintrel\"");
    make<Napis>(area, Point{10, 120}, "Urząd skarbowy");
    auto *office = make<PoleZwijane>(area, Point{100, 40}, Size{150, 100});
    office->addItem("URZĄD A");
    office->addItem("URZĄD \"B\"");
    window->show();
    EVENTLOOP(*window);
    EXPECT_TRUE(fe.finish()) << fe.finish().message();
    EXPECT_EQ(office->position(), 2);
    const std::vector<std::string> expected{
        "OKNO: Urząd",
        "WIDOK: Urząd {0, 0} {300, 200}",
        "ELEMENT: NAPIS - \"Zelvora \\\"Vintrel\\\"\" = \"\" enabled visible {10, 150} {0, 0}",
        "ELEMENT: NAPIS - \"Urząd skarbowy\" = \"\" enabled visible {10, 120} {0, 0}",
        "ELEMENT: POLEZWIJANE #1 \"\" = \"\" enabled visible {100, 40} {150, 100}",
        "POZYCJE:   1 \"URZĄD A\" | 2 \"URZĄD \\\"B\\\"\"",
        "WIDOK: Urząd {0, 0} {300, 200}",
        "ELEMENT: NAPIS - \"Zelvora \\\"Vintrel\\\"\" = \"\" enabled visible {10, 150} {0, 0}",
        "ELEMENT: NAPIS - \"Urząd skarbowy\" = \"\" enabled visible {10, 120} {0, 0}",
        "ELEMENT: POLEZWIJANE #1 \"\" = \"URZĄD \\\"B\\\"\" enabled visible {100, 40} {150, 100}",
        "POZYCJE:   1 \"URZĄD A\" | 2 \"URZĄD \\\"B\\\"\"",
    };
    EXPECT_EQ(fe.transcript(), expected) << joined(fe.transcript());
}

} // namespace
