// Runs the built zv on a private copy of its program folder with the
// headless front-end: a script answers for the user, the transcript and the
// exit code come back.
#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zv::e2e {

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> transcript;
    std::string transcriptText() const;
    bool shows(const std::string &line) const;
};

class ProgramFolder {
public:
    // A fresh copy of the build's program folder, removed at the end.
    explicit ProgramFolder(const std::string &name);
    ~ProgramFolder();

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path dataRoot() const { return m_path / "Dane"; }

    // Runs zv with these tokens and this script; `today` fixes the date
    // ("2026-01-31"), empty for the system date. Several threads may run zv
    // in one program folder at once, as workstations sharing it would.
    RunResult run(const std::vector<std::string> &tokens, const std::string &script,
                  const std::string &today = "2026-06-15",
                  const std::map<std::string, std::string> &env = {});

private:
    std::filesystem::path m_path;
    std::atomic<int> m_runs{0}; // runs may go on at the same time
};

std::string readFile(const std::filesystem::path &path);

// The main window's title once the company with this full name is open (in
// the network edition with the user logged in), and a script step's text for
// it (quotes escaped).
std::string mainWindowTitle(const std::string &company, const std::string &user = "");
std::string quoted(const std::string &text);

// Script lines most runs need.
namespace script {
// The main window of the company with this full name.
inline std::string mainWindow(const std::string &company, const std::string &user = "")
{
    return "window " + quoted(mainWindowTitle(company, user)) + "\n";
}
// No to the data-recovery contact question after a start, and to the exit
// run's backup offer (no archive has been made yet).
inline const std::string noContactSettings = "answer no\n";
inline const std::string noBackupAtExit = "answer no\n";
} // namespace script

} // namespace zv::e2e
