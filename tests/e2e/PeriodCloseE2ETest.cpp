// The month-end close of a new company as the taxation form asks for it:
// the book and its sums for a company that keeps the book, the revenue
// register for one taxed at the flat rate, neither for a company on the tax
// card or with no taxation form; the VAT register goes to every one.
#include "ZvRun.h"

#include <gtest/gtest.h>

namespace zv::e2e {
namespace {

// The names of the prepared items, in the list's order, without the row
// that stands for all of them.
std::vector<std::string> items(const RunResult &r)
{
    std::vector<std::string> out;
    for (const std::string &line : r.transcript) {
        if (line.rfind("WIERSZ ", 0) != 0)
            continue;
        std::size_t from = line.find(" | ");
        from = from == std::string::npos ? from : line.find(" | ", from + 3);
        if (from == std::string::npos)
            continue;
        from += 3;
        const std::string name = line.substr(from, line.find(" | ", from) - from);
        if (name != "<dla wszystkich>")
            out.push_back(name);
    }
    return out;
}

TEST(PeriodCloseE2E, ThePreparedItemsFollowTheTaxationForm)
{
    const std::string vat = "Uproszczona ewidencja VAT 01-2026.pdf";
    struct Case {
        const char *name;
        std::string form; // steps of the company form at the first start
        std::vector<std::string> items;
    } cases[] = {
        {"book",
         "",
         {"Podatkowa Księga Przychodów i Rozchodów 01-2026.pdf",
          "Podatkowa Księga Przychodów i Rozchodów - sumy 01-2026.pdf", vat}},
        {"flat-rate", "tick \"Ewidencja przychodów (ryczałt)\"\n", {"Ewidencja przychodów 01-2026.pdf", vat}},
        {"tax-card", "tick \"Karta podatkowa\"\n", {vat}},
        {"no-form", "tick \"Bez formy opodatkowania\"\n", {vat}},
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
        EXPECT_EQ(items(r), c.items) << c.name << "\n" << r.transcriptText();
    }
}

} // namespace
} // namespace zv::e2e
