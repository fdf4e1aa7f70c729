#include "startup/ExitProcedure.h"

namespace zv {
namespace {

enum class OnError { Report, Drop };

struct Step {
    const char *name;
    bool (*applies)(const ExitConditions &);
    void (ExitSteps::*action)();
    OnError onError;
};

bool always(const ExitConditions &)
{
    return true;
}

// Keeps invariant (3).
bool exitRunApplies(const ExitConditions &c)
{
    return !c.diagnostics && (c.holdsInstanceLock || c.network);
}

const Step kSteps[] = {
    {"endEInvoicing", always, &ExitSteps::endEInvoicing, OnError::Report},
    {"endTaxForms", always, &ExitSteps::endTaxForms, OnError::Report},
    {"storeWindowSettings", always, &ExitSteps::storeWindowSettings, OnError::Report},
    {"closeTablePool", always, &ExitSteps::closeTablePool, OnError::Report},
    // Keeps invariant (2).
    {"saveOptions", [](const ExitConditions &c) { return c.optionsExist && c.exitCode == 0; },
     &ExitSteps::saveOptions, OnError::Report},
    {"networkLogout", [](const ExitConditions &c) { return c.network; }, &ExitSteps::networkLogout,
     OnError::Report},
    // The control table is not among "all tables": the session holds it.
    {"closeAllTables", always, &ExitSteps::closeAllTables, OnError::Report},
    {"exitDatabaseRun", exitRunApplies, &ExitSteps::exitDatabaseRun, OnError::Report},
    {"endSecurityLevel", always, &ExitSteps::endSecurityLevel, OnError::Report},
    {"officeSummary", [](const ExitConditions &c) { return c.office && c.exitCode == 0; },
     &ExitSteps::officeSummary, OnError::Report},
    {"officeCheckIn", [](const ExitConditions &c) { return c.office && c.exitCode == 0; },
     &ExitSteps::officeCheckIn, OnError::Report},
    {"cloudCheckIn", [](const ExitConditions &c) { return c.cloud; }, &ExitSteps::cloudCheckIn,
     OnError::Report},
    // Keeps invariant (4).
    {"releaseInstanceLock", [](const ExitConditions &c) { return c.holdsInstanceLock; },
     &ExitSteps::releaseInstanceLock, OnError::Report},
    {"endDiagnostics", always, &ExitSteps::endDiagnostics, OnError::Drop},
    {"waitForTemporaryFiles", always, &ExitSteps::waitForTemporaryFiles, OnError::Drop},
    {"frameExit", always, &ExitSteps::frameExit, OnError::Report},
};

} // namespace

std::vector<std::string> runExitProcedure(const ExitConditions &conditions, ExitSteps &steps)
{
    std::vector<std::string> ran;
    for (const Step &step : kSteps) {
        if (!step.applies(conditions))
            continue;
        ran.emplace_back(step.name);
        // Keeps invariant (1).
        try {
            (steps.*step.action)();
        } catch (const std::exception &error) {
            if (step.onError == OnError::Report)
                steps.reportError(error);
        }
    }
    return ran;
}

} // namespace zv
