// Runs the built zv on a private copy of its program folder with the
// headless front-end: a script answers for the user, the transcript and the
// exit code come back.
#pragma once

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
    // A copy of another program folder (its data included), removed at the end.
    ProgramFolder(const std::string &name, const std::filesystem::path &from);
    ~ProgramFolder();

    const std::filesystem::path &path() const { return m_path; }
    std::filesystem::path dataRoot() const { return m_path / "Dane"; }

    // Runs zv with these tokens and this script; `today` fixes the date
    // ("2026-01-31"), empty for the system date.
    RunResult run(const std::vector<std::string> &tokens, const std::string &script,
                  const std::string &today = "2026-06-15",
                  const std::map<std::string, std::string> &env = {});

private:
    std::filesystem::path m_path;
    int m_runs = 0;
};

std::string readFile(const std::filesystem::path &path);

} // namespace zv::e2e
