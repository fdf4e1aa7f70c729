// A new data root: the first-start dialog leads to the creation of the first
// year and on to the main window; closing the dialog ends the program.
#include "ZvRun.h"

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
}

} // namespace
} // namespace zv::e2e
