// The month-end close of a new company as the taxation form asks for it:
// the book and its sums for a company that keeps the book, the revenue
// register for one taxed at the flat rate.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zv::e2e {
namespace {

bool showsRowWith(const RunResult &r, const std::string &text)
{
    return std::any_of(r.transcript.begin(), r.transcript.end(), [&](const std::string &line) {
        return line.rfind("WIERSZ ", 0) == 0 && line.find(text) != std::string::npos;
    });
}

TEST(PeriodCloseE2E, ThePreparedItemsFollowTheTaxationForm)
{
    struct Case {
        const char *name;
        std::string form; // steps of the company form at the first start
        std::vector<std::string> rows, absent;
    } cases[] = {
        {"book",
         "",
         {"| Podatkowa Księga Przychodów i Rozchodów 01-2026.pdf |",
          "| Podatkowa Księga Przychodów i Rozchodów - sumy 01-2026.pdf |"},
         {"Ewidencja przychodów"}},
        {"flat-rate",
         "tick \"Ewidencja przychodów (ryczałt)\"\n",
         {"| Ewidencja przychodów 01-2026.pdf |"},
         {"Podatkowa Księga"}},
    };
    const std::string main = script::mainWindow(script::company);
    for (const Case &c : cases) {
        ProgramFolder prog(std::string("period-close-") + c.name);
        RunResult created = prog.run({}, script::newCompany(c.form));
        ASSERT_EQ(created.exitCode, 0) << c.name << "\n" << created.transcriptText();
        RunResult r = prog.run({}, script::noContactSettings + "window \"O nowościach\"\n" + main +
                                       "press \"Zakończenie okresu\"\nwindow \"Zakończ okres księgowy\"\n"
                                       "press \"Przygotuj\"\nshow list\nclose\n" +
                                       main + "close\n" + script::noBackupAtExit);
        EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r.transcriptText();
        for (const std::string &row : c.rows)
            EXPECT_TRUE(showsRowWith(r, row)) << c.name << ": " << row << "\n" << r.transcriptText();
        for (const std::string &row : c.absent)
            EXPECT_FALSE(showsRowWith(r, row)) << c.name << ": " << row << "\n" << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
