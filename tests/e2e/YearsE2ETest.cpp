// New accounting years as a user makes them: through the wizard from the
// year before, for a company that keeps the book and for one taxed at the
// flat rate; and from nothing, when a start switch asks for the current
// year. And the way back: the toolbar's period button switches between the
// years there are.
#include "FaultHarness.h"
#include "Workstations.h"
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kFlatRate = "tick \"Ewidencja przychodów (ryczałt)\"\n";

TEST(YearsE2E, TheWizardCarriesTheYearOverForEachTaxationForm)
{
    struct Case {
        const char *name;
        std::string form;     // steps of the company form at the first start
        std::string flatRate; // steps of the new year's flat-rate layout
    } cases[] = {
        {"book", "", ""},
        {"flat-rate", kFlatRate, "window \"Edycja stawek ryczałtu\"\npress \"OK\"\n"},
    };
    for (const Case &c : cases) {
        ProgramFolder prog(std::string("wizard-") + c.name);
        RunResult created = prog.run({}, script::newCompany(c.form), "2025-06-15");
        ASSERT_EQ(created.exitCode, 0) << c.name << "\n" << created.transcriptText();
        RunResult r =
            prog.run({},
                     script::noContactSettings + "window \"O nowościach\"\n" + script::companyWindow +
                         "press \"Nowy rok księgowy\"\nwindow \"Kreator tworzenia nowego roku\"\n"
                         "press \"Dalej\"\npress \"Dalej\"\n" +
                         c.flatRate + "window \"Poprawianie danych firmy\"\npress \"OK\"\n" +
                         script::companyWindow + "close\n" + script::noBackupAtExit,
                     "2025-12-20");
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.transcriptText();
        EXPECT_TRUE(r.shows("OKNO: Poprawianie danych firmy")) << c.name << "\n" << r.transcriptText();
        EXPECT_EQ(r.shows("OKNO: Edycja stawek ryczałtu"), !c.flatRate.empty()) << c.name << "\n"
                                                                                << r.transcriptText();
        EXPECT_TRUE(fs::is_directory(prog.dataRoot() / "2026")) << c.name;
    }
}

TEST(YearsE2E, TheNewYearSwitchMakesTheYearWithoutTheYearBefore)
{
    ProgramFolder prog("new-year-switch");
    RunResult created = prog.run({}, script::newCompany(kFlatRate), "2025-06-15");
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    // The company's data of 2025 are not carried over: the new year's
    // company is entered as a new company.
    RunResult r = prog.run({"-u"}, script::companyForm() + script::noBackupAtExit, "2026-02-10");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Tworzenie nowej firmy")) << r.transcriptText();
    EXPECT_FALSE(r.shows("OKNO: Poprawianie danych firmy")) << r.transcriptText();
    EXPECT_TRUE(fs::is_directory(prog.dataRoot() / "2026"));
}

// The toolbar's period indicator as the main window's `show` writes it.
std::string periodLabel(const std::string &period)
{
    return "ELEMENT:   WDGTOOLBARSTATIC - \"" + period + "\" = \"\" enabled visible";
}

TEST(YearsE2E, ThePeriodButtonSwitchesTheYearAndTheMonth)
{
    // A company of 2025 (months of 2025 in the options: March), then 2026
    // made through the wizard, which the program then works in.
    ProgramFolder oneYear("period-one-year");
    ASSERT_EQ(oneYear.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    ProgramFolder twoYears("period-two-years", oneYear.path());
    RunResult created = twoYears.run({}, script::nextYear(), "2025-12-20");
    ASSERT_EQ(created.exitCode, 0) << created.transcriptText();
    ASSERT_TRUE(fs::is_directory(twoYears.dataRoot() / "2026"));

    const std::string yearQuestion = "PYTANIECUSTOMOWE: Wybierz rok księgowy => ";
    const std::string monthQuestion = "PYTANIECUSTOMOWE: Wybierz miesiąc księgowy => ";
    struct Case {
        const char *name;
        ProgramFolder *from;
        std::string answers;             // to the period button's questions
        std::optional<std::string> year; // the year question's answer shown, none when not asked
        std::string month;               // the month question's answer shown, empty when not asked
        std::string before, after;       // the period indicator
        int working;                     // the working year afterwards
    } cases[] = {
        {"one year: the month only", &oneYear, "answer \"Marzec\"\n", std::nullopt, "Marzec", "Sty '25",
         "Mar '25", 2025},
        {"two years: the other year and its month", &twoYears, "answer \"2025\"\nanswer \"Marzec\"\n", "2025",
         "Marzec", "Sty '26", "Mar '25", 2025},
        {"two years: the working year stays, the month changes", &twoYears,
         "answer \"2026\"\nanswer \"Maj\"\n", "2026", "Maj", "Sty '26", "Maj '26", 2026},
        {"two years: the year question closed", &twoYears, "answer closed\n", "zamknięte", "", "Sty '26",
         "Sty '26", 2026},
        {"two years: the month question closed", &twoYears, "answer \"2025\"\nanswer closed\n", "2025",
         "zamknięte", "Sty '26", "Sty '26", 2026},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("period-case", c.from->path());
        RunResult r =
            prog.run({},
                     script::noContactSettings + script::companyWindow + "show\n" +
                         "press hint \"Naciśnij jeśli chcesz zmienić okres księgowy\"\n" + c.answers +
                         script::companyWindow + "show\nclose\n" + script::noBackupAtExit,
                     "2026-06-15");
        ASSERT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_EQ(r.shows(yearQuestion + c.year.value_or("")), c.year.has_value()) << r.transcriptText();
        EXPECT_EQ(r.showsLineStarting(yearQuestion), c.year.has_value()) << r.transcriptText();
        EXPECT_EQ(r.showsLineStarting(monthQuestion), !c.month.empty()) << r.transcriptText();
        if (!c.month.empty()) {
            EXPECT_TRUE(r.shows(monthQuestion + c.month)) << r.transcriptText();
        }
        EXPECT_TRUE(r.showsLineStarting(periodLabel(c.before))) << r.transcriptText();
        EXPECT_TRUE(r.showsLineStarting(periodLabel(c.after))) << r.transcriptText();
        EXPECT_TRUE(r.shows("OKNO: " + mainWindowTitle(script::company))) << r.transcriptText();

        // The next start opens in the period chosen, as the options keep it.
        RunResult next = prog.run(
            {}, script::noContactSettings + script::companyWindow + "show\nclose\n" + script::noBackupAtExit,
            "2026-06-15");
        ASSERT_EQ(next.exitCode, 0) << next.transcriptText();
        EXPECT_TRUE(next.showsLineStarting(periodLabel(c.after))) << next.transcriptText();
        const std::string options = readFile(prog.dataRoot() / "Opcje.ini");
        EXPECT_NE(options.find("Rok=" + std::to_string(c.working)), std::string::npos) << options;
    }
}

// A write that fails while the new year's company record or partners are
// reset, or while the partners' contributions are computed again, ends the
// creation as any other failed step does: the half-made year goes at once,
// the program stays in the year it worked in and says why.
TEST(YearsE2E, AFailedWriteInTheCarryOverEndsTheCreation)
{
    ProgramFolder company("carry-over-company");
    ASSERT_EQ(company.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
    RunResult partner = company.run(
        {},
        script::noContactSettings + "window \"O nowościach\"\n" + script::companyWindow +
            "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\npress \"Nowy\"\n"
            "window \"Nowy wspólnik\"\nset \"Nazwisko\" \"Kowalska\"\nset \"Pierwsze imię\" \"Anna\"\n"
            "set \"PESEL\" \"44051401359\"\nanswer yes\npress \"OK\"\nwindow \"Wspólnicy\"\nclose\n" +
            script::companyWindow + "close\n" + script::noBackupAtExit,
        "2025-06-15");
    ASSERT_EQ(partner.exitCode, 0) << partner.transcriptText();
    const std::string wizard = script::noContactSettings + script::companyWindow +
                               "press \"Nowy rok księgowy\"\nwindow \"Kreator tworzenia nowego roku\"\n"
                               "press \"Dalej\"\npress \"Dalej\"\n";

    // The writes of a creation that goes through, by file.
    ProgramFolder counted("carry-over-counted", company.path());
    const faults::Trial whole =
        faults::runWithFault(counted, {},
                             wizard + "window \"Poprawianie danych firmy\"\npress \"OK\"\n" +
                                 script::companyWindow + "close\n" + script::noBackupAtExit,
                             "2025-12-20", 0, faults::Fault::IoError);
    ASSERT_EQ(whole.run.exitCode, 0) << whole.run.transcriptText();
    const std::vector<std::string> &writes = whole.writes;
    const auto endsWith = [](const std::string &path, const std::string &tail) {
        return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The 1-based number of the nth write to a file whose path ends so; 0
    // when there is none.
    const auto nth = [&](int n, const std::string &tail) {
        for (std::size_t i = 0; i < writes.size(); ++i) {
            if (endsWith(writes[i], tail) && --n == 0)
                return static_cast<long>(i) + 1;
        }
        return 0L;
    };
    // The options' first write (to their temporary file).
    const long options = static_cast<long>(std::find_if(writes.begin(), writes.end(),
                                                        [](const std::string &p) {
                                                            return p.find("Opcje.ini") != std::string::npos;
                                                        }) -
                                           writes.begin()) +
                         1;

    struct Case {
        const char *name;
        long write;
        faults::Fault fault;
    } cases[] = {
        // The first write to each file is the copy's, taken whole into place.
        {"company record reset", nth(2, "/2026/FIRMA.dbf"), faults::Fault::IoError},
        {"partners carried over", nth(2, "/2026/WSPOLNIK.dbf"), faults::Fault::DiskFull},
        // The last write before the options: the contributions computed again.
        {"contributions computed again", options - 1, faults::Fault::IoError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.write, 0);
        ASSERT_TRUE(endsWith(writes[c.write - 1], c.write == options - 1 ? "/2026/WSPOLNIK.dbf" : ".dbf"))
            << writes[c.write - 1];
        ProgramFolder prog("carry-over-fault", company.path());
        const faults::Trial failed = faults::runWithFault(
            prog, {}, wizard + script::companyWindow + "show\nclose\n" + script::noBackupAtExit, "2025-12-20",
            c.write, c.fault);
        ASSERT_TRUE(failed.hit);
        EXPECT_EQ(failed.run.exitCode, 0) << failed.run.transcriptText();
        EXPECT_TRUE(failed.run.showsLineStarting("NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: "))
            << failed.run.transcriptText();
        EXPECT_TRUE(failed.run.showsLineStarting(periodLabel("Sty '25"))) << failed.run.transcriptText();
        EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026"));
        // The options keep the year worked in; its partner is there.
        const std::string kept = readFile(prog.dataRoot() / "Opcje.ini");
        EXPECT_NE(kept.find("Rok=2025"), std::string::npos) << kept;
        EXPECT_EQ(recordTexts(prog.dataRoot() / "2025" / "WSPOLNIK.dbf", {"NAZWISKO"}),
                  std::vector<std::string>{"Kowalska"});
    }
}

// A company of 2025 and 2026, 2026 made through the wizard and worked in.
const ProgramFolder &twoYears()
{
    static ProgramFolder oneYear("removal-one-year");
    static ProgramFolder prog("removal-two-years");
    static const bool made = [] {
        EXPECT_EQ(oneYear.run({}, script::newCompany(), "2025-06-15").exitCode, 0);
        fs::remove_all(prog.dataRoot());
        fs::copy(oneYear.dataRoot(), prog.dataRoot(), fs::copy_options::recursive);
        RunResult created = prog.run({}, script::nextYear(), "2025-12-20");
        EXPECT_EQ(created.exitCode, 0) << created.transcriptText();
        return true;
    }();
    (void)made;
    return prog;
}

// The removal wizard of the working year, from the main window on.
std::string removal(const std::string &main, int year)
{
    return main +
           "press \"Usunięcie roku księgowego\"\nwindow \"Kreator usuwania roku\"\npress \"Dalej\"\n"
           "tick \"Chcę usunąć rok " +
           std::to_string(year) + "\"\npress \"Dalej\"\npress \"Dalej\"\n";
}

// The program starts again after a year's removal with the switches it was
// started with.
TEST(YearsE2E, TheRestartAfterARemovalKeepsTheStartSwitches)
{
    struct Case {
        std::vector<std::string> tokens;
        std::string atExit; // the diagnostic run offers no backup at its end
    } cases[] = {{{}, script::noBackupAtExit}, {{"-d"}, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tokens.empty() ? "no switches" : c.tokens.front());
        ProgramFolder prog("removal-restart" + std::to_string(c.tokens.size()), twoYears().path());
        RestartCaught r = runCatchingTheRestart(
            prog, c.tokens, script::noContactSettings + removal(script::companyWindow, 2026) + c.atExit,
            "2026-02-10");
        EXPECT_EQ(r.run.exitCode, 0) << r.run.transcriptText();
        EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026"));
        EXPECT_TRUE(r.restarted);
        EXPECT_EQ(r.tokens, c.tokens);
    }
}

// The program started again after a removal goes on with the rest of the
// scripted user's steps and writes on in the same transcript.
TEST(YearsE2E, TheScriptGoesOnInTheRunStartedAgainAfterARemoval)
{
    ProgramFolder prog("removal-script-goes-on", twoYears().path());
    const std::string afterTheRestart =
        script::noContactSettings + script::companyWindow +
        "press \"Właściciele i wspólnicy\"\nwindow \"Wspólnicy\"\nshow list\nclose\n" +
        script::companyWindow + "close\n" + script::noBackupAtExit;
    RunResult removing = prog.run({},
                                  script::noContactSettings + removal(script::companyWindow, 2026) +
                                      script::noBackupAtExit + afterTheRestart,
                                  "2026-02-10");
    EXPECT_EQ(removing.exitCode, 0) << removing.transcriptText();
    // The run started again has the same transcript; it ends by itself.
    const fs::path transcript = prog.path() / "transcript-1.txt";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (processWith("ZV_TRANSCRIPT=" + transcript.string()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(processWith("ZV_TRANSCRIPT=" + transcript.string()), 0);
    const std::string text = readFile(transcript);
    // The first run's lines stay, the second run's follow them.
    const std::size_t removed = text.find("OKNO: Kreator usuwania roku");
    const std::size_t partners = text.find("OKNO: Wspólnicy");
    EXPECT_NE(removed, std::string::npos) << text;
    EXPECT_NE(partners, std::string::npos) << text;
    EXPECT_LT(removed, partners) << text;
    EXPECT_EQ(text.find("SCRIPT ERROR"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026"));
}

// The process the caller started ends only with the run started again, and
// with its exit code: a scripted run that fails after the restart is told as
// failed, not as the first run's clean end.
TEST(YearsE2E, AScriptedRunEndsWithTheExitCodeOfTheRunStartedAgain)
{
    ProgramFolder prog("removal-exit-code", twoYears().path());
    RunResult r = prog.run({},
                           script::noContactSettings + removal(script::companyWindow, 2026) +
                               script::noBackupAtExit + script::noContactSettings + script::companyWindow +
                               "window \"Okno, którego nie ma\"\nclose\n",
                           "2026-02-10");
    EXPECT_EQ(r.exitCode, 2) << r.transcriptText();
    EXPECT_TRUE(r.showsLineStarting("SCRIPT ERROR: script line")) << r.transcriptText();
    EXPECT_EQ(processWith("ZV_TRANSCRIPT=" + (prog.path() / "transcript-1.txt").string()), 0)
        << "the run started again outlived the caller's";
}

// When the removed year was the calendar year and only a later one is left,
// the next start opens the later year: the company's data are there, and a
// first start would offer a new company or a restore over them.
TEST(YearsE2E, AStartWithOnlyALaterYearLeftShowsTheFirstStart)
{
    ProgramFolder prog("removal-leaves-later-year", twoYears().path());
    RestartCaught removed = runCatchingTheRestart(
        prog, {}, script::noContactSettings + removal(script::companyWindow, 2025) + script::noBackupAtExit,
        "2025-06-15");
    ASSERT_EQ(removed.run.exitCode, 0) << removed.run.transcriptText();
    ASSERT_FALSE(fs::exists(prog.dataRoot() / "2025"));

    // A year later than today's is never opened, and it stays as it was.
    RunResult next = prog.run({}, "window \"Pierwszy start\"\nclose\n", "2025-06-15");
    EXPECT_EQ(next.exitCode, 1) << next.transcriptText();
    EXPECT_TRUE(next.shows("OKNO: Pierwszy start")) << next.transcriptText();
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "2026"));
}

// A start that cannot work in the stored working year (removed with the
// wizard, or later than today's) works in another one and keeps to it: the
// company editor, which loads the options again, opens that year's data with
// the month last used in it, and the options name it at once.
TEST(YearsE2E, TheYearAStartFallsBackToStaysTheWorkingYear)
{
    const std::string editor = script::noContactSettings + script::companyWindow +
                               "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\nclose\n" +
                               script::companyWindow + "show\nclose\n" + script::noBackupAtExit;
    struct Case {
        const char *name;
        std::function<void(ProgramFolder &)> setUp;
        const char *today;
        const char *period; // the toolbar's period afterwards
        const char *year;   // the stored working year afterwards
    };
    const Case cases[] = {
        {"the working year removed",
         [](ProgramFolder &prog) {
             RestartCaught removed = runCatchingTheRestart(
                 prog, {},
                 script::noContactSettings + removal(script::companyWindow, 2026) + script::noBackupAtExit,
                 "2026-02-10");
             ASSERT_EQ(removed.run.exitCode, 0) << removed.run.transcriptText();
             ASSERT_FALSE(fs::exists(prog.dataRoot() / "2026"));
         },
         "2026-02-10", "Sty '25", "Rok=2025"},
        {"a working year after today's",
         [](ProgramFolder &prog) {
             std::ofstream(prog.dataRoot() / "Opcje.ini", std::ios::app)
                 << "\n[Praca]\nRok=2027\n[Rok 2025]\nMiesiac=4\n";
         },
         "2025-06-15", "Kwi '25", "Rok=2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog("year-fallback", twoYears().path());
        ASSERT_NO_FATAL_FAILURE(c.setUp(prog));
        RunResult r = prog.run({}, editor, c.today);
        EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
        EXPECT_TRUE(r.shows("OKNO: Edycja danych firmy")) << r.transcriptText();
        EXPECT_EQ(r.transcriptText().find("nie ma danych tego roku"), std::string::npos)
            << r.transcriptText();
        EXPECT_TRUE(r.showsLineStarting(periodLabel(c.period))) << r.transcriptText();
        const std::string options = readFile(prog.dataRoot() / "Opcje.ini");
        EXPECT_NE(options.find(c.year), std::string::npos) << options;
    }
}

// A removal killed once it has begun leaves the year gone as a whole (the
// next start finishes the removal and says so), never half there to be
// filled with empty tables.
TEST(YearsE2E, ARemovalKilledHalfWayIsFinishedByTheNextStart)
{
    ProgramFolder prog("removal-killed", twoYears().path());
    const fs::path year = prog.dataRoot() / "2026";
    // Enough files for the removal to take a while.
    for (int i = 0; i < 20000; ++i)
        std::ofstream(year / ("Zalacznik-" + std::to_string(i) + ".txt")) << i;
    const std::size_t files = std::distance(fs::directory_iterator(year), fs::directory_iterator());

    std::atomic<bool> ended{false};
    RunResult removing;
    std::thread run([&] {
        removing =
            prog.run({}, script::noContactSettings + removal(script::companyWindow, 2026), "2026-02-10");
        ended = true;
    });
    const fs::path transcript = prog.path() / "transcript-1.txt";
    int pid = 0;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && !killed && std::chrono::steady_clock::now() < deadline) {
        if (!pid)
            pid = processWith("ZV_TRANSCRIPT=" + transcript.string());
        std::error_code ec;
        // The removal has begun: the year's folder is gone or has lost files.
        const bool begun = !fs::exists(year, ec) ||
                           std::distance(fs::directory_iterator(year, ec), fs::directory_iterator()) <
                               static_cast<std::ptrdiff_t>(files);
        if (pid && begun) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
    }
    run.join();
    ASSERT_TRUE(killed) << removing.transcriptText();

    RunResult next =
        prog.run({}, script::noContactSettings + script::companyWindow + "close\n" + script::noBackupAtExit,
                 "2026-02-10");
    EXPECT_EQ(next.exitCode, 0) << next.transcriptText();
    EXPECT_TRUE(
        next.shows("POWIADOMIENIE: Usuwanie roku 2026 zostało przerwane. Pozostałe dane tego roku zostały "
                   "teraz usunięte."))
        << next.transcriptText();
    EXPECT_FALSE(fs::exists(year));
    for (const fs::directory_entry &e : fs::directory_iterator(prog.dataRoot()))
        EXPECT_EQ(e.path().filename().string().find("2026"), std::string::npos) << e.path();
    EXPECT_EQ(recordTexts(prog.dataRoot() / "2025" / "FIRMA.dbf", {"NAZWAPELNA"}),
              std::vector<std::string>{script::company});
}

// A script that ends, or names what is not there, while a wizard or another
// window with its own event loop is open ends the run as a failed script
// (exit 2, the reason in the transcript), however deep the loops nest.
TEST(YearsE2E, AScriptThatStopsInsideAWizardOrDialogEndsTheRun)
{
    const std::string newYear = "press \"Nowy rok księgowy\"\nwindow \"Kreator tworzenia nowego roku\"\n";
    struct Case {
        const char *name;
        std::string steps; // from the main window to the open window
    } cases[] = {
        {"new-year wizard", newYear},
        {"new-year wizard, second step", newYear + "press \"Dalej\"\n"},
        {"new year's company editor",
         newYear + "press \"Dalej\"\npress \"Dalej\"\nwindow \"Poprawianie danych firmy\"\n"},
        {"year-removal wizard", "press \"Usunięcie roku księgowego\"\nwindow \"Kreator usuwania roku\"\n"},
        {"period close", "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"},
        {"company editor", "press \"Dane firmy\"\nwindow \"Edycja danych firmy\"\n"},
        {"backup", "press \"Kopia bezpieczeństwa\"\nwindow \"Kopia bezpieczeństwa\"\n"},
        {"restore",
         "press \"Odtworzenie kopii bezpieczeństwa\"\nwindow \"Przywracanie kopii bezpieczeństwa\"\n"},
    };
    const struct Ending {
        const char *name;
        std::string step;
    } endings[] = {{"the script ends", ""}, {"a step names nothing", "press \"Nie ma takiego przycisku\"\n"}};
    for (const Case &c : cases) {
        for (const Ending &e : endings) {
            SCOPED_TRACE(std::string(c.name) + ": " + e.name);
            ProgramFolder prog("script-stops-inside", twoYears().path());
            RunResult r = prog.run({}, script::noContactSettings + script::companyWindow + c.steps + e.step,
                                   "2026-02-10");
            EXPECT_EQ(r.exitCode, 2) << r.transcriptText();
            EXPECT_TRUE(r.showsLineStarting("SCRIPT ERROR: ")) << r.transcriptText();
        }
    }
}

// Every function of the program can be unwound through: no zero-length
// entry (an empty cold part of a function) is in the unwinder's search table,
// where it could hide the entry of the function at the same address and turn
// any exception through that function into an abort.
TEST(YearsE2E, TheUnwindSearchTableHasNoZeroLengthEntry)
{
    const std::string elf = readFile(fs::path(ZV_BINARY_DIR) / "prog" / "zv");
    auto number = [&elf](std::size_t at, std::size_t size) -> std::uint64_t {
        std::uint64_t n = 0;
        for (std::size_t i = size; i-- > 0;)
            n = n << 8 | static_cast<unsigned char>(elf.at(at + i));
        return n;
    };
    auto int32 = [&number](std::size_t at) { return static_cast<std::int32_t>(number(at, 4)); };
    ASSERT_EQ(elf.substr(0, 6), std::string("\x7f"
                                            "ELF\x02\x01",
                                            6))
        << "a 64-bit little-endian ELF file";
    struct Section {
        std::uint64_t address = 0, offset = 0, size = 0;
    } header, frames;
    const std::uint64_t sections = number(0x28, 8), entrySize = number(0x3a, 2), count = number(0x3c, 2);
    const std::uint64_t names = number(sections + number(0x3e, 2) * entrySize + 0x18, 8);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = sections + i * entrySize;
        const std::string name = elf.c_str() + names + number(at, 4);
        const Section section{number(at + 0x10, 8), number(at + 0x18, 8), number(at + 0x20, 8)};
        if (name == ".eh_frame_hdr")
            header = section;
        else if (name == ".eh_frame")
            frames = section;
    }
    ASSERT_GT(header.size, 12u);
    ASSERT_GT(frames.size, 0u);
    // Version 1; the table as pairs of 4-byte offsets from the table's section.
    ASSERT_EQ(number(header.offset, 1), 1u);
    ASSERT_EQ(number(header.offset + 2, 1), 0x03u);
    ASSERT_EQ(number(header.offset + 3, 1), 0x3bu);
    const std::uint64_t entries = number(header.offset + 8, 4);
    ASSERT_GT(entries, 1000u);
    std::vector<std::string> empty;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::size_t at = header.offset + 12 + i * 8;
        const std::uint64_t fde = header.address + int32(at + 4);
        ASSERT_GE(fde, frames.address);
        ASSERT_LT(fde, frames.address + frames.size);
        // Length, CIE pointer, start, length of the code (4 bytes each as
        // GCC writes them for x86-64).
        const std::size_t offset = frames.offset + (fde - frames.address);
        if (int32(offset + 12) == 0) {
            std::ostringstream line;
            line << std::hex << "entry at 0x" << header.address + int32(at);
            empty.push_back(line.str());
        }
    }
    EXPECT_TRUE(empty.empty()) << empty.size() << " zero-length entries, the first: " << empty.front();
}

} // namespace
} // namespace zv::e2e
