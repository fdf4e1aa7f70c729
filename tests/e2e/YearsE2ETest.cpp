// New accounting years as a user makes them: through the wizard from the
// year before, for a company that keeps the book and for one taxed at the
// flat rate; and from nothing, when a start switch asks for the current
// year.
#include "ZvRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zv::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kMain = script::mainWindow(script::company);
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
        RunResult r = prog.run({},
                               script::noContactSettings + "window \"O nowościach\"\n" + kMain +
                                   "press \"Nowy rok księgowy\"\nwindow \"Kreator tworzenia nowego roku\"\n"
                                   "press \"Dalej\"\npress \"Dalej\"\n" +
                                   c.flatRate + "window \"Poprawianie danych firmy\"\npress \"OK\"\n" +
                                   kMain + "close\n" + script::noBackupAtExit,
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

} // namespace
} // namespace zv::e2e
