// The scripted user on the built zv sees what a desktop user sees, and no
// more: a password shows as marks, nowhere in the clear; a check box without
// a caption is reached by the place show writes for it; a question's buttons,
// a drop-down's items and a menu's items are written; quotes in quoted
// texts are escaped; every end of a run shows as a SCRIPT ERROR line; Esc
// closes a window inside the main window as its close box would.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zv::e2e {
namespace {

// A program folder with the company newCompany makes.
class ScriptTranscriptE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        prog = new ProgramFolder("script-transcript");
        RunResult r = prog->run({}, script::newCompany());
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    }
    static void TearDownTestSuite()
    {
        delete prog;
        prog = nullptr;
    }
    // A run from the main window: `steps`, then the main window closed.
    static RunResult fromMainWindow(const std::string &steps)
    {
        return prog->run({}, script::noContactSettings + script::mainWindow(script::company) + steps +
                                 script::mainWindow(script::company) + "close\n" + script::noBackupAtExit);
    }
    static ProgramFolder *prog;
};

ProgramFolder *ScriptTranscriptE2E::prog = nullptr;

TEST_F(ScriptTranscriptE2E, APasswordTypedShowsAsMarks)
{
    RunResult r = fromMainWindow("press \"Kopia bezpieczeństwa\"\nwindow \"Kopia bezpieczeństwa\"\n"
                                 "set \"Hasło\" \"sekret123\"\nshow\nclose\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting("ELEMENT: POLETEKSTOWE #2 \"\" = \"*********\" enabled visible"))
        << r.transcriptText();
    EXPECT_EQ(r.transcriptText().find("sekret"), std::string::npos) << r.transcriptText();
    // The program's name, in quotes of its own, as a script would write it.
    EXPECT_TRUE(r.showsLineStarting("ELEMENT: NAPIS - \"Zelvora \\\"Vintrel\\\"\" = \"\""))
        << r.transcriptText();
}

TEST_F(ScriptTranscriptE2E, WhatAUserCanChooseIsWritten)
{
    RunResult r = fromMainWindow("show\npress hint \"Naciśnij jeśli chcesz zmienić okres księgowy\"\n"
                                 "answer \"Marzec\"\n" +
                                 script::mainWindow(script::company) +
                                 "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\nshow\nclose\n");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const auto at = [&](const std::string &line) {
        return std::find(r.transcript.begin(), r.transcript.end(), line) - r.transcript.begin();
    };
    // The question's buttons follow it.
    const auto question = at("PYTANIECUSTOMOWE: Wybierz miesiąc księgowy => Marzec");
    ASSERT_LT(question + 1, static_cast<long>(r.transcript.size())) << r.transcriptText();
    EXPECT_TRUE(
        r.transcript[question + 1].starts_with("PRZYCISKI: 1 \"Styczeń\" | 2 \"Luty\" | 3 \"Marzec\""))
        << r.transcriptText();
    // The menu's items under the menu, with the keys that run them.
    const auto program = std::find_if(r.transcript.begin(), r.transcript.end(), [](const std::string &line) {
        return line.starts_with("ELEMENT:   WDGCUSTOMMENU - \"Program\"");
    });
    ASSERT_NE(program, r.transcript.end()) << r.transcriptText();
    EXPECT_EQ(*(program + 1), "POZYCJA:     \"Opcje\" \"Ctrl+Shift+O\" enabled") << r.transcriptText();
    EXPECT_TRUE(r.shows("POZYCJA:     \"Instrukcja programu\" \"F1\" enabled")) << r.transcriptText();
    // The tax offices, in upper case, as pick must name them, in Polish
    // alphabetical order.
    EXPECT_TRUE(r.showsLineStarting("POZYCJE:         1 \"DOLNOŚLĄSKI URZĄD SKARBOWY WE WROCŁAWIU\" | "
                                    "2 \"DRUGI MAZOWIECKI URZĄD SKARBOWY W WARSZAWIE\" | "
                                    "3 \"DRUGI ŚLĄSKI URZĄD SKARBOWY W BIELSKU-BIAŁEJ\""))
        << r.transcriptText();
}

TEST_F(ScriptTranscriptE2E, EveryEndOfARunIsATranscriptLine)
{
    struct Case {
        const char *name;
        std::string script;
        std::string last;
    };
    const std::string closed = script::noContactSettings + script::mainWindow(script::company) + "close\n";
    const Case cases[] = {
        {"a step left unused", closed + script::noBackupAtExit + "answer no\n",
         "SCRIPT ERROR: script line 5: 'answer no' was never used"},
        // The question's CR LF escaped once, as stderr shows them.
        {"a question left unanswered", closed,
         "SCRIPT ERROR: a question has no scripted answer: PYTANIE \"Nie można ustalić kiedy było wykonywane "
         "ostatnie archiwum.\\r\\n\\r\\nCzy chcesz teraz wykonać kopię bezpieczeństwa?\" (the script has "
         "ended)"},
    };
    for (const Case &c : cases) {
        RunResult r = prog->run({}, c.script);
        EXPECT_EQ(r.exitCode, 2) << c.name << "\n" << r.transcriptText();
        ASSERT_FALSE(r.transcript.empty()) << c.name;
        EXPECT_EQ(r.transcript.back(), c.last) << c.name << "\n" << r.transcriptText();
    }
}

// The options' "Zakończenie okresu" tab: each document's "Twórz" and
// "Załącz" boxes have no caption; show writes their places, tick and untick
// take them.
TEST_F(ScriptTranscriptE2E, BoxesWithoutACaptionAreReachedByTheirPlace)
{
    const std::string options = "press Ctrl+Shift+O\nwindow \"Opcje programu\"\ntab \"Zakończenie okresu\"\n";
    RunResult before = fromMainWindow(options + "show\npress \"Anuluj\"\n");
    ASSERT_EQ(before.exitCode, 0) << before.transcriptText();
    // The first box of the tab and its state (however deep the tab nests it).
    const std::string box = "POLEZAZNACZENIA #";
    const auto boxLine = [&](const std::string &line) {
        const std::size_t at = line.find_first_not_of(' ', std::string("ELEMENT:").size());
        return line.starts_with("ELEMENT:") && at != std::string::npos &&
                       line.compare(at, box.size(), box) == 0
                   ? line.substr(at)
                   : std::string();
    };
    std::string place;
    std::string state;
    bool onTab = false;
    for (const std::string &line : before.transcript) {
        onTab = onTab || line.starts_with("ELEMENT:   ZAKLADKA - \"Zakończenie okresu\"");
        if (const std::string shown = boxLine(line); onTab && !shown.empty()) {
            place = shown.substr(box.size() - 1, shown.find(' ', box.size()) - box.size() + 1);
            state = shown.substr(shown.find(" = \"") + 4, 1);
            break;
        }
    }
    ASSERT_FALSE(place.empty()) << before.transcriptText();
    const std::string flipped = state == "T" ? "N" : "T";
    RunResult r = fromMainWindow(options + (state == "T" ? "untick " : "tick ") + place + "\npress \"OK\"\n" +
                                 script::mainWindow(script::company) + options + "show\npress \"Anuluj\"\n");
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    const std::string expected = box + place.substr(1) + " \"\" = \"" + flipped + "\" enabled visible";
    EXPECT_TRUE(std::ranges::any_of(
        r.transcript, [&](const std::string &line) { return boxLine(line).starts_with(expected); }))
        << place << "\n"
        << r.transcriptText();
}

TEST_F(ScriptTranscriptE2E, EscClosesARecordEditorAsItsCloseBoxWould)
{
    const std::string editor = "window \"Edycja danych firmy\"\n";
    const std::string open = "press \"Dane firmy\"\n" + editor;
    const std::string question = "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz "
                                 "zamknąć okno? (domyślnie: nie) => tak";
    struct Case {
        const char *name;
        std::string steps;
        bool asked;
    };
    const Case cases[] = {
        {"unchanged", "press Esc\n", false},
        // The window's own close asks about the unsaved change first.
        {"changed", "set \"Nazwa pełna\" \"Usługi Inne\"\npress Esc\nanswer yes\n", true},
    };
    for (const Case &c : cases) {
        // Once closed, the editor opens anew (a window still open would not
        // be announced again) and closes by its close box.
        RunResult r = fromMainWindow(open + c.steps + script::mainWindow(script::company) + open + "close\n");
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.transcriptText();
        EXPECT_EQ(std::count(r.transcript.begin(), r.transcript.end(), "OKNO: Edycja danych firmy"), 2)
            << c.name << "\n"
            << r.transcriptText();
        EXPECT_EQ(r.shows(question), c.asked) << c.name << "\n" << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
