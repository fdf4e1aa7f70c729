// The scripted user sees what a desktop user sees, and no more: a password
// field shows marks, not the typed text, anywhere in the transcript.
#include "platform/runtime/Session.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/headless/HeadlessFrontEnd.h"
#include "support/ScriptedFrontEnd.h"

#include <gtest/gtest.h>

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

} // namespace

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
         false, "ELEMENT: POLETEKSTOWE - \"\" = \"**********\" enabled visible {100, 120} {150, 20}"},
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
