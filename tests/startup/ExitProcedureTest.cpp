#include "startup/ExitProcedure.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

using namespace zv;

namespace {

class Recorder : public ExitSteps {
public:
    std::set<std::string> failing;
    std::vector<std::string> done;
    std::vector<std::string> reported;

    void act(const char *name)
    {
        if (failing.count(name))
            throw std::runtime_error(std::string(name) + " failed");
        done.emplace_back(name);
    }
    void endEInvoicing() override { act("endEInvoicing"); }
    void saveOptions() override { act("saveOptions"); }
    void closeAllTables() override { act("closeAllTables"); }
    void exitDatabaseRun() override { act("exitDatabaseRun"); }
    void cloudCheckIn() override { act("cloudCheckIn"); }
    void releaseInstanceLock() override { act("releaseInstanceLock"); }
    void endDiagnostics() override { act("endDiagnostics"); }
    void waitForTemporaryFiles() override { act("waitForTemporaryFiles"); }
    void frameExit() override { act("frameExit"); }
    void reportError(const std::exception &e) override { reported.emplace_back(e.what()); }
};

} // namespace

TEST(ExitProcedure, NormalEndRunsEveryStepInOrder)
{
    Recorder r;
    auto ran = runExitProcedure({.exitCode = 0, .holdsInstanceLock = true}, r);
    EXPECT_EQ(ran, (std::vector<std::string>{"endEInvoicing", "endTaxForms", "storeWindowSettings",
                                             "closeTablePool", "saveOptions", "closeAllTables",
                                             "exitDatabaseRun", "endSecurityLevel", "releaseInstanceLock",
                                             "endDiagnostics", "waitForTemporaryFiles", "frameExit"}));
}

TEST(ExitProcedure, ConditionsDecideTheSteps)
{
    struct Case {
        ExitConditions c;
        std::string step;
        bool runs;
    } cases[] = {
        {{.exitCode = 1, .holdsInstanceLock = true}, "saveOptions", false},
        {{.exitCode = 0, .optionsExist = false, .holdsInstanceLock = true}, "saveOptions", false},
        {{.exitCode = 0, .diagnostics = true, .holdsInstanceLock = true}, "exitDatabaseRun", false},
        // A refused second instance never held the lock: no run on the other's data.
        {{.exitCode = 1, .holdsInstanceLock = false}, "exitDatabaseRun", false},
        {{.exitCode = 0, .network = true}, "exitDatabaseRun", true},
        {{.exitCode = 0, .network = true}, "networkLogout", true},
        {{.exitCode = 0}, "networkLogout", false},
        {{.exitCode = 0, .office = true}, "officeCheckIn", true},
        {{.exitCode = 1, .office = true}, "officeCheckIn", false},
        {{.exitCode = 1, .office = true}, "officeSummary", false},
        {{.exitCode = 1, .cloud = true}, "cloudCheckIn", true},
        {{.exitCode = 0}, "releaseInstanceLock", false},
    };
    for (const Case &c : cases) {
        Recorder r;
        auto ran = runExitProcedure(c.c, r);
        bool found = std::find(ran.begin(), ran.end(), c.step) != ran.end();
        EXPECT_EQ(found, c.runs) << c.step << " exit code " << c.c.exitCode;
    }
}

TEST(ExitProcedure, FailingStepIsReportedAndTheNextOneRuns)
{
    Recorder r;
    r.failing = {"endEInvoicing", "saveOptions", "endDiagnostics", "waitForTemporaryFiles"};
    (void)runExitProcedure({.exitCode = 0, .holdsInstanceLock = true}, r);
    // The options save failed, the exit database run still ran.
    EXPECT_EQ(r.done, (std::vector<std::string>{"closeAllTables", "exitDatabaseRun", "releaseInstanceLock",
                                                "frameExit"}));
    // Errors of ending diagnostics and of the wait are dropped.
    EXPECT_EQ(r.reported, (std::vector<std::string>{"endEInvoicing failed", "saveOptions failed"}));
}

TEST(ExitProcedure, InstanceLockIsReleasedAfterTheCompanyWasSentBack)
{
    Recorder r;
    auto ran = runExitProcedure({.exitCode = 0, .office = true, .cloud = true, .holdsInstanceLock = true}, r);
    auto at = [&](const char *name) { return std::find(ran.begin(), ran.end(), name) - ran.begin(); };
    EXPECT_LT(at("closeAllTables"), at("releaseInstanceLock"));
    EXPECT_LT(at("officeCheckIn"), at("releaseInstanceLock"));
    EXPECT_LT(at("cloudCheckIn"), at("releaseInstanceLock"));
}

TEST(ExitProcedure, WaitForTemporaryFilesStopsAtZeroOrAfterTwentyLooks)
{
    int inUse = 3, sleeps = 0;
    EXPECT_TRUE(waitForNoTemporaryFiles([&] { return inUse; }, [&] { --inUse, ++sleeps; }));
    EXPECT_EQ(sleeps, 3);
    sleeps = 0;
    EXPECT_FALSE(waitForNoTemporaryFiles([] { return 1; }, [&] { ++sleeps; }));
    EXPECT_EQ(sleeps, 20);
}
