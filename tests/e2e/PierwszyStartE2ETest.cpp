// A new data root: the first-start dialog leads to the creation of the first
// year and on to the main window; closing the dialog ends the program. A first
// start cut short before the company was saved leaves no year behind.
#include "FaultHarness.h"
#include "ZvRun.h"

#include "platform/libs/basics/YearInCreation.h"

#include <gtest/gtest.h>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

TEST(PierwszyStartE2E, NewCompanyCreatesTheFirstYear)
{
    ProgramFolder prog("first-start-new");
    RunResult r = prog.run({}, "window \"Pierwszy start\"\n"
                               "press \"Nowa firma\"\n"
                               // The quick start is skipped; the form is filled in.
                               "window \"Tworzenie nowej firmy\"\n"
                               "press \"Pomiń\"\n"
                               "window \"Tworzenie nowej firmy\"\n"
                               "set \"Nazwa skrócona\" \"Usługi\"\n"
                               "set \"Nazwa pełna\" \"Usługi Testowe\"\n"
                               "set \"NIP\" \"1234563218\"\n"
                               "set \"REGON\" \"123456785\"\n"
                               "pick \"Urząd skarbowy\" 1\n"
                               "pick \"Forma prawna\" 2\n"
                               "press \"OK\"\n"
                               "answer no\n" // data-recovery contact settings
                               "window " +
                                   quoted(mainWindowTitle("Usługi Testowe")) +
                                   "\n"
                                   "close\n"
                                   "answer no\n"); // the exit run's backup offer
    EXPECT_EQ(r.exitCode, 0) << r.transcriptText();
    // "Nowa firma" goes on to the creation of the year and its company.
    ASSERT_GE(r.transcript.size(), 3u) << r.transcriptText();
    EXPECT_EQ(r.transcript.front(), "OKNO: Pierwszy start");
    EXPECT_TRUE(r.shows("OKNO: Tworzenie nowej firmy")) << r.transcriptText();
    EXPECT_TRUE(r.shows("OKNO: " + mainWindowTitle("Usługi Testowe"))) << r.transcriptText();
    EXPECT_TRUE(fs::is_directory(prog.dataRoot() / "2026")) << r.transcriptText();
    EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026" / kYearInCreationMark));
}

// The first start dies before the new company was saved: while its form is
// open (the script ends, as a killed run would), or killed just as the new
// year's folder was made and its mark was being written, before the folder
// took the year's name. The year is not whole, so the next start removes
// it and shows the first start again, and the company can then be made as
// usual.
TEST(PierwszyStartE2E, AFirstStartCutShortBeforeTheCompanyIsSavedStartsAgain)
{
    const std::string toTheForm = "window \"Pierwszy start\"\npress \"Nowa firma\"\n"
                                  "window \"Tworzenie nowej firmy\"\n";
    // The first write into the new year's folder, made under another name
    // until it is marked, is the mark's.
    const fs::path beingMarked = fs::path(kYearInCreationPrefix).concat("2026");
    long markWrite = 0;
    {
        ProgramFolder counted("first-start-writes");
        const faults::Trial trial =
            faults::runWithFault(counted, {}, script::newCompany(), "2026-06-15", 0, faults::Fault::Kill);
        for (size_t n = 0; n < trial.writes.size() && !markWrite; ++n) {
            if (fs::path(trial.writes[n]).parent_path() == counted.dataRoot() / beingMarked)
                markWrite = long(n) + 1;
        }
        ASSERT_GT(markWrite, 0) << trial.run.transcriptText();
    }
    const struct Case {
        const char *what;
        std::string script;
        long killedAt; // 0: the script ends
    } cases[] = {
        {"at the quick start", toTheForm, 0},
        {"at the form", toTheForm + "press \"Pomiń\"\nwindow \"Tworzenie nowej firmy\"\n", 0},
        {"at the form, partly filled in",
         toTheForm + "press \"Pomiń\"\nwindow \"Tworzenie nowej firmy\"\nset \"Nazwa pełna\" \"Usługi\"\n",
         0},
        {"before the mark was written", script::newCompany(), markWrite},
        {"before the mark was put in place", script::newCompany(), markWrite + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("first-start-cut");
        const fs::path year = prog.dataRoot() / "2026";
        const faults::Trial cut =
            faults::runWithFault(prog, {}, c.script, "2026-06-15", c.killedAt, faults::Fault::Kill);
        if (c.killedAt) {
            EXPECT_TRUE(cut.hit) << cut.run.transcriptText();
        } else {
            ASSERT_FALSE(cut.run.transcript.empty());
            EXPECT_TRUE(cut.run.transcript.back().starts_with("SCRIPT ERROR: ")) << cut.run.transcriptText();
        }
        // Killed before the rename, the year has no folder of its name yet.
        EXPECT_EQ(fs::is_directory(year), !c.killedAt) << cut.run.transcriptText();
        EXPECT_EQ(fs::exists(year / kYearInCreationMark), !c.killedAt) << cut.run.transcriptText();
        EXPECT_EQ(fs::is_directory(prog.dataRoot() / beingMarked), bool(c.killedAt));

        // Closed before a company was made: no backup is offered at exit.
        const RunResult again = prog.run({}, "window \"Pierwszy start\"\nclose\n");
        EXPECT_EQ(again.exitCode, 1) << again.transcriptText();
        EXPECT_TRUE(
            again.shows("POWIADOMIENIE: Tworzenie roku 2026 zostało przerwane. Niepełne dane tego roku "
                        "zostały usunięte; rok można utworzyć ponownie."))
            << again.transcriptText();
        EXPECT_TRUE(again.shows("OKNO: Pierwszy start")) << again.transcriptText();
        EXPECT_FALSE(fs::exists(year)) << again.transcriptText();
        EXPECT_FALSE(fs::exists(prog.dataRoot() / beingMarked)) << again.transcriptText();
        // Nothing but the half-made year went: the data root is still there.
        EXPECT_TRUE(fs::exists(prog.dataRoot() / "Kontrola.dbf"));

        const RunResult made = prog.run({}, script::newCompany());
        EXPECT_EQ(made.exitCode, 0) << made.transcriptText();
        EXPECT_EQ(made.transcript.front(), "OKNO: Pierwszy start") << made.transcriptText();
        EXPECT_TRUE(made.shows("OKNO: " + mainWindowTitle(script::company))) << made.transcriptText();
        EXPECT_TRUE(fs::exists(year / "FIRMA.dbf"));
        EXPECT_FALSE(fs::exists(year / kYearInCreationMark));
    }
}

// A first year that cannot be made (an I/O error, a full disk) is told and
// ends the start: no main window without a company, nothing of the year left,
// and the next start offers the first start again.
TEST(PierwszyStartE2E, AFirstYearThatCannotBeMadeEndsTheStart)
{
    const std::string toTheForm = "window \"Pierwszy start\"\npress \"Nowa firma\"\n";
    ProgramFolder counted("first-start-fault-writes");
    const faults::Trial all =
        faults::runWithFault(counted, {}, script::newCompany(), "2026-06-15", 0, faults::Fault::Kill);
    std::vector<long> intoTheYear;
    for (size_t n = 0; n < all.writes.size(); ++n) {
        if (fs::path(all.writes[n]).parent_path() == counted.dataRoot() / "2026")
            intoTheYear.push_back(long(n) + 1);
    }
    ASSERT_GE(intoTheYear.size(), 4u) << all.run.transcriptText();
    const struct Case {
        const char *what;
        long write;
        faults::Fault fault;
    } cases[] = {
        {"an I/O error at the year's second write", intoTheYear[1], faults::Fault::IoError},
        {"a full disk at the year's fourth write", intoTheYear[3], faults::Fault::DiskFull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder prog("first-start-fault");
        // No company was made: no backup is offered at exit.
        const faults::Trial failed =
            faults::runWithFault(prog, {}, toTheForm, "2026-06-15", c.write, c.fault);
        ASSERT_TRUE(failed.hit) << failed.run.transcriptText();
        EXPECT_EQ(failed.run.exitCode, 1) << failed.run.transcriptText();
        EXPECT_TRUE(failed.run.showsLineStarting("NIEPOWODZENIE: Nie można utworzyć danych dla roku 2026: "))
            << failed.run.transcriptText();
        EXPECT_FALSE(failed.run.shows("OKNO: " + mainWindowTitle(""))) << failed.run.transcriptText();
        EXPECT_FALSE(fs::exists(prog.dataRoot() / "2026"));

        const RunResult made = prog.run({}, script::newCompany());
        EXPECT_EQ(made.exitCode, 0) << made.transcriptText();
        EXPECT_EQ(made.transcript.front(), "OKNO: Pierwszy start") << made.transcriptText();
        EXPECT_TRUE(made.shows("OKNO: " + mainWindowTitle(script::company))) << made.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
