// The exit procedure: the fixed order of shut-down steps that runs once at
// every end of the program, whatever the exit code.
//
// Invariants kept by runExitProcedure:
//  (1) Every step runs in its own guarded section: a step that fails is
//      reported and the next step still runs.
//  (2) The options are saved only after exit code 0.
//  (3) The exit database run touches the data root only when this process
//      holds the data root's single-instance lock (or in the network
//      edition, where no such lock is taken): a refused second instance
//      never works on the first one's data.
//  (4) The single-instance lock is released only after the company data
//      were sent back, so no other instance starts on a working copy that
//      is still being packed or removed.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace zv {

// The state of the ending that decides which steps run.
struct ExitConditions {
    int exitCode = 0;
    bool optionsExist = true; // `Opcje` holds an object
    bool network = false;     // network edition
    bool diagnostics = false; // "-d": no exit database run
    bool office = false;      // `gFirma` not empty
    bool cloud = false;       // "-c"
    bool holdsInstanceLock = false;
};

// The actions of the steps. The start-up wires them to the libraries; tests
// record them.
class ExitSteps {
public:
    virtual ~ExitSteps() = default;
    virtual void endEInvoicing() {}
    virtual void endTaxForms() {}
    virtual void storeWindowSettings() {}
    virtual void closeTablePool() {}
    virtual void saveOptions() {}
    virtual void networkLogout() {}
    virtual void closeAllTables() {}
    virtual void exitDatabaseRun() {}
    virtual void endSecurityLevel() {}
    virtual void officeSummary() {}
    virtual void officeCheckIn() {}
    virtual void cloudCheckIn() {}
    virtual void releaseInstanceLock() {}
    virtual void endDiagnostics() {}
    virtual void waitForTemporaryFiles() {}
    virtual void frameExit() {}
    // A step failed with a run-time error; the next step runs after this.
    virtual void reportError(const std::exception &) {}
};

// Runs the steps in order and returns the names of those whose condition
// held, in the order they ran (a failed step counts as run).
std::vector<std::string> runExitProcedure(const ExitConditions &conditions, ExitSteps &steps);

// Waits until count() reports no temporary file in use: at most `passes`
// looks, sleeping `pause` between them. Returns true when none was in use.
template <typename Count, typename Sleep>
bool waitForNoTemporaryFiles(Count count, Sleep sleep, int passes = 20)
{
    for (int pass = 0; pass < passes; ++pass) {
        if (count() == 0)
            return true;
        sleep();
    }
    return false;
}

} // namespace zv
