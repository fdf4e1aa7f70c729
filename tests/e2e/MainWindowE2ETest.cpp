// The main window as a user meets it: its side panel offers the catalogue's
// functions, and closing it asks an editor with unsaved changes first.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kMain = script::mainWindow("");
const std::string kDiscard =
    "PYTANIE: Wprowadzone zmiany nie zostały zapisane. Czy na pewno chcesz zamknąć okno? => ";

TEST(MainWindowE2E, ThePanelOpensAFunctionAndClosingAsksTheEditorFirst)
{
    ProgramFolder prog("main-window");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({}, "answer no\n" // data-recovery contact settings
                                   + kMain +
                                   "press \"Dane firmy\"\n"
                                   "window \"Edycja danych firmy\"\n"
                                   "set \"Nazwa skrócona\" \"Zmieniona\"\n" +
                                   kMain +
                                   "close\n"
                                   "answer no\n" // the editor stays, and so does the program
                                   + kMain +
                                   "close\n"
                                   "answer yes\n"
                                   "answer no\n"); // the exit run's backup offer
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Edycja danych firmy")) << r.transcriptText();
    EXPECT_TRUE(r.shows(kDiscard + "nie")) << r.transcriptText();
    EXPECT_TRUE(r.shows(kDiscard + "tak")) << r.transcriptText();
}

TEST(MainWindowE2E, AFunctionDeclinedWhileWindowsAreOpenShowsNothingMore)
{
    struct Case {
        const char *button;
        std::string steps; // the user's answer, if the function asks
        std::string told;  // the one line the function shows
    };
    const Case cases[] = {
        {"Stawki VAT", "answer no\n",
         "PYTANIE: Przed rozpoczęciem zmiany stawek VAT należy zamknąć wszystkie okna. Czy chcesz to zrobić "
         "teraz? => nie"},
        {"Kopia bezpieczeństwa", "",
         "NIEPOWODZENIE: Należy zamknąć wszystkie okna, aby wykonać kopię bezpieczeństwa."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ProgramFolder prog("main-declined");
        fs::create_directories(prog.dataRoot() / "2026");
        RunResult r =
            prog.run({}, "answer no\n" + kMain + "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n" +
                             kMain + "press \"" + c.button + "\"\n" + c.steps + kMain +
                             "close\n"
                             "answer yes\n"  // the editor's changes go
                             "answer no\n"); // the exit run's backup offer
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.told)) << r.transcriptText();
        int failures = 0;
        for (const std::string &line : r.transcript)
            failures += line.rfind("NIEPOWODZENIE: ", 0) == 0 || line.rfind("BLAD", 0) == 0;
        EXPECT_EQ(failures, c.told.rfind("NIEPOWODZENIE: ", 0) == 0 ? 1 : 0) << r.transcriptText();
    }
}

TEST(MainWindowE2E, TheProgramMenuOpensItsWindows)
{
    struct Case {
        const char *item;
        const char *window;
    };
    const Case cases[] = {{"Program/Opcje", "Opcje programu"}, {"Program/Notatki", "Notatki"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        ProgramFolder prog("main-menu");
        fs::create_directories(prog.dataRoot() / "2026");
        RunResult r =
            prog.run({}, "answer no\n" + kMain + "menu \"" + c.item + "\"\n" + "window \"" + c.window +
                             "\"\n"
                             "close\n" +
                             kMain +
                             "close\n"
                             "answer no\n"); // the exit run's backup offer
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows(std::string("OKNO: ") + c.window)) << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
