// The options editor and the help pages from every place a user reaches
// them: the menu, the backup-contact question at start, the reminders, the
// first start and the what's-new window.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kMain = script::mainWindow("");
const std::string kOptions = "OKNO: Opcje programu";
// The main window closed and the exit run's backup offer declined.
const std::string kEnd = kMain + "close\nanswer no\n";

struct Case {
    const char *name;
    bool firstStart; // an empty data root: the first-start dialog comes
    std::string script;
    std::vector<std::string> shown;
};

TEST(OptionsE2E, TheOptionsEditorAndTheManualOpenFromEveryEntryPoint)
{
    const Case cases[] = {
        {"menu",
         false,
         "answer no\n" + kMain + "menu \"Program/Opcje\"\nwindow \"Opcje programu\"\nclose\n" + kEnd,
         {kOptions}},
        {"contact-question", false, "answer yes\nwindow \"Opcje programu\"\nclose\n" + kEnd, {kOptions}},
        {"backup-reminder",
         false,
         "answer no\nwindow \"Kopia bezpieczeństwa\"\npress \"Ustawienia\"\nwindow \"Opcje "
         "programu\"\nclose\n" +
             kEnd,
         {kOptions}},
        {"whats-new",
         false,
         "answer no\nwindow \"O nowościach\"\npress \"YouTube\"\npress \"instrukcją\"\n" + kEnd,
         {"DOKUMENT: ksef", "DOKUMENT: www.zelvora.pl"}},
        {"first-start-manual",
         true,
         "window \"Pierwszy start\"\npress \"Instrukcja\"\nclose\n", // no company: no backup offered
         {"DOKUMENT: www.zelvora.pl"}},
    };
    for (const Case &c : cases) {
        ProgramFolder prog(std::string("options-") + c.name);
        if (!c.firstStart)
            fs::create_directories(prog.dataRoot() / "2026");
        RunResult r = prog.run({}, c.script);
        EXPECT_EQ(r.exitCode, c.firstStart ? 1 : 0) << c.name << "\n" << r.transcriptText();
        for (const std::string &line : c.shown)
            EXPECT_TRUE(r.shows(line)) << c.name << ": " << line << "\n" << r.transcriptText();
    }
}

TEST(OptionsE2E, TheUpdateReminderOpensTheOptionsAndTheUpdate)
{
    ProgramFolder prog("options-update");
    fs::create_directories(prog.dataRoot() / "2026");
    // The first run's start-up windows note the version and the day; two
    // months later the reminder is due.
    RunResult first = prog.run({}, "answer no\nwindow \"Kopia bezpieczeństwa\"\n" + kEnd, "2026-05-01");
    ASSERT_EQ(first.exitCode, 0) << first.transcriptText();
    RunResult later = prog.run({},
                               "answer no\nwindow \"Powiadomienie o aktualizacjach\"\npress \"Ustawienia\"\n"
                               "window \"Opcje programu\"\nclose\n"
                               "window \"Powiadomienie o aktualizacjach\"\npress \"Uaktualnij\"\n" +
                                   kEnd,
                               "2026-07-01");
    EXPECT_EQ(later.exitCode, 0) << later.transcriptText();
    EXPECT_TRUE(later.shows(kOptions)) << later.transcriptText();
    EXPECT_TRUE(later.shows("DOKUMENT: www.zelvora.pl")) << later.transcriptText();
}

} // namespace
} // namespace zv::e2e
