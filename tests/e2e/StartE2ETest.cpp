// The built zv started on a private program folder, driven by a script.
#include "FaultHarness.h"
#include "Tabele.h"
#include "ZvRun.h"

#include "platform/db/InstanceLock.h"
#include "platform/db/Table.h"
#include "platform/db/catalog/KeyCodes.h"
#include "platform/os/Process.h"
#include "platform/runtime/Value.h"
#include "platform/services/Archive.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace zv;
using namespace zv::e2e;
namespace fs = std::filesystem;

namespace {

// The main window of a data root without a company record, and of the
// company the tests create.
const std::string kMainWindowShown = "OKNO: " + mainWindowTitle("");
const std::string kBackupQuestion =
    "PYTANIEZMOZLIWOSCIAUKRYCIA: Aby móc odzyskać dane w razie utraty lub uszkodzenia komputera należy podać "
    "adres email i/lub numer telefonu, który będzie niezbędny do odzyskania danych.\\r\\n\\r\\nCzy chcesz "
    "zmienić ustawienia teraz? => nie";
const std::string kStartYearQuestion = "PYTANIECUSTOMOWE: Wybierz rok od którego chcesz rozpocząć "
                                       "wprowadzanie danych.\\r\\n\\r\\nNowy rok można "
                                       "założyć w Administracja/Załóż nowy rok.";

// The exit database run offers a backup: no archive has been made yet.
const std::string kNoBackupAtExit = "answer no\n";

// The closing question of a normal start answered, then the main window closed.
std::string toTheMainWindowAndClose(const std::string &company = "")
{
    return "answer no\nwindow " + quoted(mainWindowTitle(company)) + "\nclose\n";
}
const std::string kToTheMainWindowAndClose = toTheMainWindowAndClose();

// The company form filled in enough to be accepted without a question,
// after the title step of its window; the legal form is chosen after it.
const std::string kCompanyData = "set \"Nazwa skrócona\" \"Usługi\"\n"
                                 "set \"Nazwa pełna\" \"Usługi Testowe\"\n"
                                 "set \"NIP\" \"1234563218\"\n"
                                 "set \"REGON\" \"123456785\"\n"
                                 "pick \"Urząd skarbowy\" 1\n";
// A new company: the quick start is skipped, the form filled in and accepted.
std::string newCompany(const std::string &legalForm)
{
    return "window \"Tworzenie nowej firmy\"\npress \"Pomiń\"\nwindow \"Tworzenie nowej firmy\"\n" +
           kCompanyData + "pick \"Forma prawna\" \"" + legalForm + "\"\npress \"OK\"\n";
}

} // namespace

TEST(StartE2E, FreshDataRootReachesTheFirstStartWindow)
{
    ProgramFolder prog("fresh");
    // Closed without a company: no backup is offered at exit.
    RunResult r = prog.run({}, "window \"Pierwszy start\"\nclose\n");
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Pierwszy start")) << r.transcriptText();
    EXPECT_FALSE(r.shows(kMainWindowShown));
    // The data root got its control table; after exit code 1 no options were saved.
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "Kontrola.dbf"));
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "Opcje.ini"));
}

// A malformed ZV_TODAY is ignored (the system date counts) and said once on
// the standard error; the run goes on as without it.
TEST(StartE2E, AMalformedTodayIsIgnoredAndReportedOnce)
{
    for (const std::string value : {"2026-13-45", "2026-02-30", "jutro"}) {
        SCOPED_TRACE(value);
        ProgramFolder prog("bad-today");
        std::ofstream(prog.path() / "script.txt") << "window \"Pierwszy start\"\nclose\n";
        auto code = os::launchProgram("sh",
                                      {"-c",
                                       "cd \"$1\" && ZV_FRONTEND=headless ZV_SCRIPT=script.txt "
                                       "ZV_TRANSCRIPT=transcript.txt XDG_CONFIG_HOME=\"$1/config\" "
                                       "ZV_TODAY=\"$2\" ./zv 2>stderr.txt",
                                       "sh", prog.path().string(), value},
                                      os::LaunchWait::WaitForExit);
        ASSERT_TRUE(code) << code.status().toString();
        const std::string transcript = readFile(prog.path() / "transcript.txt");
        EXPECT_EQ(*code, 1) << transcript;
        EXPECT_NE(transcript.find("OKNO: Pierwszy start"), std::string::npos) << transcript;
        EXPECT_EQ(readFile(prog.path() / "stderr.txt"),
                  "zv: ZV_TODAY: expected a date as YYYY-MM-DD, got \"" + value +
                      "\"; the variable is ignored\n");
    }
}

TEST(StartE2E, QuitAfterTheDatabaseRunWhenTheYearFolderExists)
{
    ProgramFolder prog("x-year");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-x"}, kNoBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_FALSE(r.shows(kMainWindowShown));
    // Exit code 0: the options were saved.
    EXPECT_NE(readFile(prog.dataRoot() / "Opcje.ini").find("Rok=2026"), std::string::npos);
}

TEST(StartE2E, QuitAfterTheDatabaseRunHasNoEffectWithoutTheYearFolder)
{
    ProgramFolder prog("x-other");
    fs::create_directories(prog.dataRoot() / "2025");
    RunResult r = prog.run({"-x"}, kToTheMainWindowAndClose + kNoBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows(kMainWindowShown)) << r.transcriptText();
    EXPECT_TRUE(r.shows(kBackupQuestion)) << r.transcriptText();
    // The working year moved to the latest year with data and was stored.
    EXPECT_NE(readFile(prog.dataRoot() / "Opcje.ini").find("Rok=2025"), std::string::npos);

    // With no data at all "-x" has no effect either: the first start comes.
    ProgramFolder empty("x-none");
    RunResult none = empty.run({"-x"}, "window \"Pierwszy start\"\nclose\n");
    EXPECT_EQ(none.exitCode, 1) << none.transcriptText();
    EXPECT_TRUE(none.shows("OKNO: Pierwszy start"));
}

// A year after today's is never opened: a data root holding only such years
// gets the first start, and beside an earlier year that earlier year opens.
TEST(StartE2E, YearsAfterTodaysAreNeverOpened)
{
    const struct Case {
        std::vector<std::string> years;
        bool firstStart;
        std::string openedYear; // stored as the working year after the run
    } cases[] = {
        {{"2027"}, true, ""},
        {{"2030"}, true, ""},
        {{"2027", "2030"}, true, ""},
        {{"2025", "2027"}, false, "Rok=2025"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.years.front() + " .. " + c.years.back());
        ProgramFolder prog("future-years");
        for (const std::string &year : c.years)
            fs::create_directories(prog.dataRoot() / year);
        RunResult r = prog.run({}, c.firstStart ? "window \"Pierwszy start\"\nclose\n"
                                                : kToTheMainWindowAndClose + kNoBackupAtExit);
        EXPECT_EQ(r.exitCode, c.firstStart ? 1 : 0) << r.transcriptText();
        EXPECT_EQ(r.shows("OKNO: Pierwszy start"), c.firstStart) << r.transcriptText();
        EXPECT_EQ(r.shows(kMainWindowShown), !c.firstStart) << r.transcriptText();
        if (!c.openedYear.empty()) {
            EXPECT_NE(readFile(prog.dataRoot() / "Opcje.ini").find(c.openedYear), std::string::npos);
        }
    }
}

TEST(StartE2E, CompanyEditorOnly)
{
    ProgramFolder prog("e");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-e"}, "window \"Edycja danych firmy\"\n" + kCompanyData +
                                       "pick \"Forma prawna\" \"osoba nie fizyczna\"\npress \"OK\"\n" +
                                       kNoBackupAtExit);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: Edycja danych firmy")) << r.transcriptText();
    EXPECT_FALSE(r.shows(kMainWindowShown));
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "2026" / "FIRMA.dbf"));
}

// A run that ends without any company data, or whose start failed, offers
// no backup at exit and makes no archive: there is nothing sound to back
// up, and its archive would stand beside, or replace, a good one.
TEST(StartE2E, NoBackupAtExitWithoutCompanyData)
{
    const std::string closeFirstStart = "window \"Pierwszy start\"\npress \"Zamknij\"\n";
    const struct Case {
        const char *what;
        const char *withoutAsking; // the option of the archive at exit without a question
        std::vector<std::string> tokens;
        bool year; // the data root holds the current year
        std::string script;
    } cases[] = {
        {"the first start closed", ".F.", {}, false, closeFirstStart},
        {"the first start closed, the archive made without asking", ".T.", {}, false, closeFirstStart},
        {"the restore cancelled",
         ".F.",
         {},
         false,
         "window \"Pierwszy start\"\npress \"   Mam archiwum\"\n"
         "window \"Przywracanie kopii bezpieczeństwa\"\nclose\n"},
        {"a year \"-u\" could not create", ".F.", {"-u"}, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("no-backup-without-data");
        fs::create_directories(prog.dataRoot());
        if (c.year)
            fs::create_directories(prog.dataRoot() / "2026");
        faults::setOption(prog.dataRoot(), "ArchiwumNaKoncu", ".T.");
        faults::setOption(prog.dataRoot(), "ArchiwumAutomatyczne", c.withoutAsking);
        const RunResult r = prog.run(c.tokens, c.script);
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
        EXPECT_FALSE(r.showsLineStarting("PYTANIE: ")) << r.transcriptText();
        std::vector<std::string> archives;
        if (fs::exists(prog.path() / "Archiwum")) {
            for (const auto &entry : fs::recursive_directory_iterator(prog.path() / "Archiwum"))
                if (entry.is_regular_file())
                    archives.push_back(entry.path().string());
        }
        EXPECT_TRUE(archives.empty()) << archives.front();
    }
}

TEST(StartE2E, SecondInstanceIsRefusedWithTheExactMessage)
{
    struct Case {
        bool dataServer;
        std::string message;
    } cases[] = {
        {false, "BLADKRYTYCZNY: Program został już uruchomiony."},
        {true, "BLADKRYTYCZNY: Program lub serwer aplikacji został już uruchomiony."},
    };
    for (const Case &c : cases) {
        ProgramFolder prog(c.dataServer ? "second-server" : "second");
        fs::create_directories(prog.dataRoot() / "2026");
        ASSERT_EQ(prog.run({"-x"}, kNoBackupAtExit).exitCode, 0);
        fs::remove(prog.dataRoot() / "Opcje.ini");
        if (c.dataServer)
            std::ofstream(prog.path() / "DataServer") << "";
        // The first instance holds the data root's control table.
        auto first = InstanceLock::acquire((prog.dataRoot() / "Kontrola.dbf").string());
        ASSERT_TRUE(first) << first.status().toString();
        RunResult r = prog.run({"-x"}, "");
        EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
        EXPECT_TRUE(r.shows(c.message)) << r.transcriptText();
        // The refused instance saved no options and ran nothing on the data.
        EXPECT_FALSE(fs::exists(prog.dataRoot() / "Opcje.ini"));
    }
}

// Under the desktop front-end the refused instance shows its message and,
// once the user accepts it, ends with exit code 1.
TEST(StartE2E, SecondInstanceUnderTheDesktopEndsWithExitCodeOne)
{
    ProgramFolder prog("second-desktop");
    fs::create_directories(prog.dataRoot() / "2026");
    ASSERT_EQ(prog.run({"-x"}, kNoBackupAtExit).exitCode, 0);
    auto first = InstanceLock::acquire((prog.dataRoot() / "Kontrola.dbf").string());
    ASSERT_TRUE(first) << first.status().toString();
    // zv on a virtual display of its own (the server picks a free number);
    // Enter, given to its visible window until it ends, accepts the message
    // however long a loaded machine takes to show it.
    const std::string run =
        "Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>display 2>/dev/null & xpid=$!; "
        "while [ ! -s display ] && kill -0 $xpid 2>/dev/null; do sleep 0.1; done; "
        "export DISPLAY=:$(cat display); "
        "./zv & pid=$!; while kill -0 $pid 2>/dev/null; do "
        "xdotool search --onlyvisible --name . windowfocus --sync key Return >/dev/null 2>&1; "
        "sleep 0.5; done; wait $pid; rc=$?; kill $xpid; exit $rc";
    auto code = os::launchProgram("env",
                                  {"-u", "QT_QPA_PLATFORM", "-u", "ZV_FRONTEND", "-C", prog.path().string(),
                                   "XDG_CONFIG_HOME=" + (prog.path() / "config").string(),
                                   "ZV_TODAY=2026-06-15", "timeout", "300", "sh", "-c", run},
                                  os::LaunchWait::WaitForExit);
    ASSERT_TRUE(code) << code.status().toString();
    EXPECT_EQ(*code, 1);
}

TEST(StartE2E, DiagnosticsWriteTheirTraceLines)
{
    ProgramFolder prog("d");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-d"}, kToTheMainWindowAndClose);
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    const std::string trace = readFile(prog.dataRoot() / "Diagnostyka" / "zv-trace.txt");
    for (const char *line :
         {"SprawdzWymagania", "SprawdzZgodnoscWersji 2026.5.4.5199", "zv runtime 1.0.1", "DBFNTX",
          "SprawdzWersjePrzyUruchomieniu", "\n+ Indeksowanie:Start()\n", "\n- Indeksowanie:Start()\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line << "\n" << trace;

    // Office-source tokens are traced without their credentials.
    RunResult f = prog.run({"-f", "ftp://jan:tajne@127.0.0.1:1/ABC.zip", "", "-d", "-x"}, "");
    EXPECT_EQ(f.exitCode, 1) << f.transcriptText();
    EXPECT_TRUE(f.shows("BLADKRYTYCZNY: Nie można sprawdzić blokady danych firmy \"ABC\": ABC.lck: nie można "
                        "połączyć się z serwerem"))
        << f.transcriptText();
    const std::string officeTrace = readFile(prog.dataRoot() / "Diagnostyka" / "zv-trace.txt");
    for (const char *line : {"zapamietaj firme parametr: ftp://***@127.0.0.1:1/ABC.zip",
                             "+Biuro():checkOut(\"ftp://***@127.0.0.1:1/ABC.zip\")"})
        EXPECT_NE(officeTrace.find(line), std::string::npos) << line << "\n" << officeTrace;
    EXPECT_EQ(officeTrace.find("tajne"), std::string::npos);
}

TEST(StartE2E, StartYearIsAskedOnTheLastDayOfJanuaryOnly)
{
    ProgramFolder january("january");
    const std::string firstStartToCompany = "window \"Pierwszy start\"\n"
                                            "press \"Nowa firma\"\n";
    const std::string company = newCompany("osoba nie fizyczna");
    RunResult r = january.run({},
                              firstStartToCompany + "answer \"2025\"\n" + company +
                                  toTheMainWindowAndClose(script::company) + kNoBackupAtExit,
                              "2026-01-31");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows(kStartYearQuestion + " => 2025")) << r.transcriptText();
    EXPECT_TRUE(fs::exists(january.dataRoot() / "2025" / "FIRMA.dbf"));
    EXPECT_FALSE(fs::exists(january.dataRoot() / "2026"));
    EXPECT_NE(readFile(january.dataRoot() / "Opcje.ini").find("Rok=2025"), std::string::npos);

    ProgramFolder february("february");
    RunResult f = february.run(
        {}, firstStartToCompany + company + toTheMainWindowAndClose(script::company) + kNoBackupAtExit,
        "2026-02-01");
    EXPECT_EQ(f.exitCode, 0) << f.transcriptText();
    EXPECT_FALSE(f.showsLineStarting("PYTANIECUSTOMOWE")) << f.transcriptText();
    EXPECT_TRUE(fs::exists(february.dataRoot() / "2026" / "FIRMA.dbf"));
}

TEST(StartE2E, StartYearQuestionClosedWithoutAButtonCreatesTheCurrentYear)
{
    ProgramFolder prog("january-closed");
    RunResult r = prog.run({},
                           "window \"Pierwszy start\"\npress \"Nowa firma\"\nanswer closed\n" +
                               newCompany("osoba nie fizyczna") + toTheMainWindowAndClose(script::company) +
                               kNoBackupAtExit,
                           "2026-01-15");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows(kStartYearQuestion + " => zamknięte")) << r.transcriptText();
    EXPECT_TRUE(fs::exists(prog.dataRoot() / "2026"));
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "2024"));
}

TEST(StartE2E, SoleTraderWithoutOwnerGetsTheOwnerEditor)
{
    ProgramFolder prog("owner");
    RunResult r = prog.run({},
                           std::string("window \"Pierwszy start\"\npress \"Nowa firma\"\n") +
                               newCompany("osoba fizyczna") + "window " +
                               quoted(mainWindowTitle(script::company) + " [Nowe dane właściciela]") +
                               "\nclose\n"
                               // A new owner's form holds its presets, which
                               // are no change: closing it untouched asks nothing.
                               + toTheMainWindowAndClose(script::company) + kNoBackupAtExit,
                           "2026-03-02");
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: " + mainWindowTitle(script::company) + " [Nowe dane właściciela]"))
        << r.transcriptText();
    EXPECT_FALSE(r.showsLineStarting("PYTANIE: Wprowadzone zmiany nie zostały zapisane"))
        << r.transcriptText();
    // The editor looks the company's tax number up on its own: a register
    // out of reach (none in this run) is not told unasked.
    EXPECT_FALSE(r.showsLineStarting("NIEPOWODZENIE: Rejestr publiczny jest niedostępny"))
        << r.transcriptText();
}

TEST(StartE2E, UnattendedYearCreationReportsAFailure)
{
    // The current year exists already: "-u" cannot create it and says so
    // with exit code 1.
    ProgramFolder prog("u-exists");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-u"}, ""); // a failed run: no backup offered at exit
    EXPECT_EQ(r.exitCode, 1) << r.transcriptText();
    EXPECT_TRUE(r.shows("NIEPOWODZENIE: Dane dla roku 2026 już istnieją")) << r.transcriptText();

    ProgramFolder fresh("u-new");
    RunResult ok = fresh.run({"-u"}, newCompany("osoba nie fizyczna") + kNoBackupAtExit);
    EXPECT_EQ(ok.exitCode, 0) << ok.transcriptText();
    EXPECT_TRUE(ok.shows("POWIADOMIENIE: Zakończono tworzenie danych.")) << ok.transcriptText();
    EXPECT_TRUE(fs::exists(fresh.dataRoot() / "2026" / "FIRMA.dbf"));
}

TEST(StartE2E, ScriptedRunWithUnusedStepsFails)
{
    ProgramFolder prog("unused");
    fs::create_directories(prog.dataRoot() / "2026");
    RunResult r = prog.run({"-x"}, "window \"Pierwszy start\"\nclose\n");
    EXPECT_EQ(r.exitCode, 2) << r.transcriptText();
}

namespace {

// The data root's shortcut table with one row: F5 opens an address only
// while the run is in test mode, the flag the module libraries read.
void writeTestModeShortcut(const fs::path &dataRoot)
{
    std::string blad;
    ASSERT_TRUE(e2e::zapiszSkroty(
        dataRoot / "Tabele" / "SKROTY.dbf",
        {{5, "Tryb testowania", "lTrybTestowania .AND. OpenWeb(\"https://example.invalid/testowanie\")"}},
        blad))
        << blad;
}

// An office company (its archive in the office folder) whose working copy
// was left by a run that ended with exit code 1, with a file added to the
// copy since.
void leaveAnOfficeWorkingCopy(ProgramFolder &prog)
{
    const fs::path archive = prog.path() / "Biuro" / "Firma.zip";
    {
        zv::testing::TempFolder company("office-company");
        writeFile(company.fsPath() / "2026" / "uwagi.txt", "z biura");
        fs::create_directories(archive.parent_path());
        ASSERT_GT(ZIP(archive.string(), company.path() + "/*.*", "", true), 0);
    }
    RunResult failed = prog.run({"-f", "Firma.zip", "", "-u"}, ""); // failed: no backup offered
    ASSERT_EQ(failed.exitCode, 1) << failed.transcriptText();
    ASSERT_TRUE(fs::is_directory(prog.path() / "BiuroLokalne" / "Firma" / "2026")) << failed.transcriptText();
    writeFile(prog.path() / "BiuroLokalne" / "Firma" / "2026" / "lokalne.txt", "praca na kopii");
}

bool officeArchiveHolds(ProgramFolder &prog, const std::string &file)
{
    zv::testing::TempFolder back("office-back");
    return UNZIP((prog.path() / "Biuro" / "Firma.zip").string(), back.path()).isComplete() &&
           fs::exists(back.fsPath() / file);
}

} // namespace

// "-t" (test mode) and "-i" (a local working copy of an office company used
// without asking, and the quick database run), each beside the same start
// without the switch.
TEST(StartE2E, TestModeAndTheLocalWorkingCopySwitches)
{
    struct Case {
        const char *name;
        std::vector<std::string> tokens;
        std::function<void(ProgramFolder &)> prepare;
        std::string script;
        int exitCode;
        std::function<void(ProgramFolder &, const RunResult &)> check;
    };
    const auto yearWithShortcut = [](ProgramFolder &prog) {
        fs::create_directories(prog.dataRoot() / "2026");
        writeTestModeShortcut(prog.dataRoot());
    };
    const auto year = [](ProgramFolder &prog) { fs::create_directories(prog.dataRoot() / "2026"); };
    const std::string pressF5 =
        "answer no\nwindow " + quoted(mainWindowTitle("")) + "\npress F5\nclose\n" + kNoBackupAtExit;
    const std::string kLockQuestion = "answer yes\n"; // the run's own lock, left by the failed run
    const std::vector<Case> cases = {
        {"test-mode",
         {"", "", "", "-t"},
         yearWithShortcut,
         pressF5,
         0,
         [](ProgramFolder &, const RunResult &r) {
             EXPECT_TRUE(r.shows("DOKUMENT: testowanie")) << r.transcriptText();
         }},
        {"no-test-mode",
         {},
         yearWithShortcut,
         pressF5,
         0,
         [](ProgramFolder &, const RunResult &r) {
             EXPECT_FALSE(r.shows("DOKUMENT: testowanie")) << r.transcriptText();
         }},
        // The quick run leaves out the version check, so no version file.
        {"quick-run",
         {"-i", "-x"},
         year,
         kNoBackupAtExit,
         0,
         [](ProgramFolder &prog, const RunResult &r) {
             EXPECT_TRUE(r.shows("OKNO: Indeksowanie bazy danych")) << r.transcriptText();
             EXPECT_FALSE(fs::exists(prog.dataRoot() / "Wersja.xml")) << r.transcriptText();
         }},
        {"full-run",
         {"-x"},
         year,
         kNoBackupAtExit,
         0,
         [](ProgramFolder &prog, const RunResult &r) {
             EXPECT_TRUE(fs::exists(prog.dataRoot() / "Wersja.xml")) << r.transcriptText();
         }},
        // The office company's working copy is worked on and sent back.
        {"local-copy",
         {"-f", "Firma.zip", "", "-x", "-i"},
         leaveAnOfficeWorkingCopy,
         kLockQuestion + kNoBackupAtExit,
         0,
         [](ProgramFolder &prog, const RunResult &r) {
             EXPECT_FALSE(r.shows("OKNO: Odnaleziono dane firmy")) << r.transcriptText();
             EXPECT_TRUE(officeArchiveHolds(prog, "2026/lokalne.txt")) << r.transcriptText();
         }},
        {"local-copy-asked",
         {"-f", "Firma.zip", "", "-x"},
         leaveAnOfficeWorkingCopy,
         kLockQuestion + "window \"Odnaleziono dane firmy\"\npress \"Przerwij\"\n",
         1,
         [](ProgramFolder &prog, const RunResult &r) {
             EXPECT_TRUE(r.shows("BLADKRYTYCZNY: Program zatrzymany")) << r.transcriptText();
             EXPECT_FALSE(officeArchiveHolds(prog, "2026/lokalne.txt")) << r.transcriptText();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder prog(std::string("switch-") + c.name);
        c.prepare(prog);
        if (::testing::Test::HasFatalFailure())
            return;
        RunResult r = prog.run(c.tokens, c.script);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.transcriptText();
        c.check(prog, r);
    }
}
