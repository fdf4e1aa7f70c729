// The options editor and the help pages from every place a user reaches
// them: the menu, the backup-contact question at start, the reminders, the
// first start and the what's-new window.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kOptions = "OKNO: Opcje programu";
// The main window closed and the exit run's backup offer declined.
const std::string kEnd = script::mainWindowWithoutCompany + "close\nanswer no\n";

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
         "answer no\n" + script::mainWindowWithoutCompany +
             "menu \"Program/Opcje\"\nwindow \"Opcje programu\"\nclose\n" + kEnd,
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

// An option with a fixed set of values is a drop-down of the values in
// words; the choice is stored as the option's value, a value outside the set
// is shown as it is and kept, and a new toolbar size shows at once.
TEST(OptionsE2E, FixedValuesAreChosenInWordsAndTheToolbarFollowsAtOnce)
{
    ProgramFolder prog("options-choices");
    fs::create_directories(prog.dataRoot() / "2026");
    const std::string options =
        script::mainWindowWithoutCompany + "menu \"Program/Opcje\"\nwindow \"Opcje programu\"\n";
    RunResult r = prog.run({}, "answer no\n" + script::mainWindowWithoutCompany + "show\n" + options +
                                   "tab \"Wygląd\"\nshow\n" +
                                   "pick \"Wielkość paska narzędzi\" \"duży\"\n"
                                   "tab \"Archiwum\"\npick \"Format archiwum\" \"7-Zip (.7z)\"\n"
                                   "press \"OK\"\n" +
                                   script::mainWindowWithoutCompany + "show\n" + kEnd);
    ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
    for (const char *items :
         {"1 \"okna w oknie programu\" | 2 \"karty w oknie programu\"",
          "1 \"mały\" | 2 \"średni\" | 3 \"duży\"",
          "1 \"kropka (31.12.2026)\" | 2 \"łącznik (31-12-2026)\" | 3 \"ukośnik (31/12/2026)\""})
        EXPECT_TRUE(std::any_of(r.transcript.begin(), r.transcript.end(),
                                [&](const std::string &l) { return l.find(items) != std::string::npos; }))
            << items << "\n"
            << r.transcriptText();
    const std::string stored = readFile(prog.dataRoot() / "Opcje.ini");
    EXPECT_NE(stored.find("wielkoscPaskaNarzedzi=2"), std::string::npos) << stored;
    EXPECT_NE(stored.find("ArchiwumFormat=7z"), std::string::npos) << stored;
    // The toolbar's height before the options and right after them.
    std::vector<int> heights;
    for (const std::string &line : r.transcript) {
        const std::size_t at = line.find("WDGTOOLBAR");
        int w = 0, h = 0, x = 0, y = 0;
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + line.find('{', at), "{%d, %d} {%d, %d}", &x, &y, &w, &h) == 4)
            heights.push_back(h);
    }
    ASSERT_GE(heights.size(), 2u) << r.transcriptText();
    EXPECT_GT(heights.back(), heights.front()) << r.transcriptText();

    // A value written by hand outside the set is shown and kept.
    std::string edited = stored;
    edited.replace(edited.find("ArchiwumFormat=7z"), 17, "ArchiwumFormat=tar");
    ASSERT_TRUE(writeFile(prog.dataRoot() / "Opcje.ini", edited));
    RunResult again = prog.run({}, "answer no\n" + options + "tab \"Archiwum\"\nshow\npress \"OK\"\n" + kEnd);
    ASSERT_EQ(again.exitCode, 0) << again.transcriptText();
    EXPECT_TRUE(std::any_of(again.transcript.begin(), again.transcript.end(), [](const std::string &l) {
        return l.find("\"tar (inna wartość)\"") != std::string::npos;
    })) << again.transcriptText();
    EXPECT_NE(readFile(prog.dataRoot() / "Opcje.ini").find("ArchiwumFormat=tar"), std::string::npos);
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
