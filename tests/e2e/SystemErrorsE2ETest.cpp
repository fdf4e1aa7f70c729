// A failed system call as the user reads it: the program's failure box
// names the file, says what could not be done and tells the cause in
// Polish, never in the system's English.
#include "FaultHarness.h"

#include <gtest/gtest.h>

using namespace zv::e2e;
using namespace zv::e2e::faults;
namespace fs = std::filesystem;

namespace {

// The new year switch: its first write to the table of years, the new
// year's record; a full disk or a failing one refuses it.
TEST(SystemErrorsE2E, AFailedWriteIsToldInPolish)
{
    ProgramFolder company("system-errors-company");
    ASSERT_NO_FATAL_FAILURE(makeCompany(company));
    const struct {
        Fault fault;
        const char *reason;
    } cases[] = {
        {Fault::DiskFull, "brak miejsca na dysku"},
        {Fault::IoError, "błąd odczytu lub zapisu dysku"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(nameOf(c.fault));
        ProgramFolder prog("system-errors", company.path());
        const fs::path years = prog.dataRoot() / "Tabele" / "ROK.dbf";
        const Trial trial = runWithFault(prog, {"-u"}, script::companyForm(), "2026-02-10", /*write=*/1,
                                         c.fault, countingWritesTo("Tabele/ROK.dbf"));
        ASSERT_TRUE(trial.hit);
        ASSERT_EQ(trial.faulty, years.string());
        EXPECT_TRUE(trial.run.shows("NIEPOWODZENIE: Nie można zapisać roku podatkowego 2026: " +
                                    years.string() + ": błąd zapisu: " + c.reason))
            << trial.run.transcriptText();
    }
}

} // namespace
