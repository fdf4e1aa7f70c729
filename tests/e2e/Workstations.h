// The network edition in end-to-end tests: two workstations, Anna's and
// Jan's, with their own program folders on one share, and the race in which
// Jan saves while Anna's editor stands open.
#pragma once

#include "ZvRun.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zv::e2e {

class Workstations {
public:
    // The share gets a copy of `data` and a list of users (anna/a1 and
    // jan/j1, administrators) kept with the program's tool; `name` prefixes
    // the folders.
    Workstations(const std::string &name, const ProgramFolder &from, const std::filesystem::path &data);

    // A workstation's run up to its main window.
    std::string login(const std::string &user, const std::string &password) const;
    // The login alone, for a start that stops before the question that
    // follows it.
    std::string loginOnly(const std::string &user, const std::string &password) const;
    std::filesystem::path dataRoot() const { return m_share.dataRoot(); }
    ProgramFolder &anna() { return m_anna; }
    ProgramFolder &jan() { return m_jan; }

    struct Race {
        RunResult anna;
        RunResult jan;
        // Anna's OK came after Jan's run ended (else the race was not run).
        bool janFirst = false;
    };
    // Anna's run (`annaOpens`: her login and steps into an editor, her input
    // typed; then she thinks a while; then `annaSaves`) and Jan's run
    // (`jan`, login included) made while her editor stands open.
    Race race(const std::string &annaOpens, const std::string &annaSaves, const std::string &jan);

private:
    ProgramFolder m_share;
    ProgramFolder m_anna;
    ProgramFolder m_jan;
};

// The process of ours whose environment holds this entry (a run's
// "ZV_TRANSCRIPT=<path>"); 0 when none.
int processWith(const std::string &entry);

// A run of zv in `prog` whose restart (the program starting itself again as
// it ends) is caught: once the run has started, the folder's `zv` is a
// stand-in that only writes down the tokens it was started with (the run
// may then tell that its executable was renamed).
struct RestartCaught {
    RunResult run;
    bool restarted = false;
    std::vector<std::string> tokens; // the restart's
};
RestartCaught runCatchingTheRestart(ProgramFolder &prog, const std::vector<std::string> &tokens,
                                    const std::string &script, const std::string &today = "2026-06-15");

// Each record of the table as the trimmed texts of `fields` joined by "|",
// a deleted one marked "*": what each workstation's save left on the share.
std::vector<std::string> recordTexts(const std::filesystem::path &table,
                                     const std::vector<std::string> &fields);

} // namespace zv::e2e
