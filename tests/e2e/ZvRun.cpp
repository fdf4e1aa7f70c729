#include "ZvRun.h"

#include "platform/os/Process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zv::e2e {

namespace fs = std::filesystem;

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool writeFile(const fs::path &path, const std::string &bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

pid_t processWhere(const std::function<bool(const fs::path &)> &matches)
{
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos && matches(e.path()))
            return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

pid_t zvRunningIn(const fs::path &folder)
{
    return processWhere([&](const fs::path &process) {
        std::error_code gone;
        return fs::read_symlink(process / "exe", gone) == folder / "zv" &&
               fs::read_symlink(process / "cwd", gone) == folder;
    });
}

std::map<std::string, std::string> filesOf(const fs::path &folder)
{
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file())
            out[fs::relative(it->path(), folder).generic_string()] = readFile(it->path());
    }
    return out;
}

std::string mainWindowTitle(const std::string &company, const std::string &user)
{
    const std::string program = "Zelvora \"Vintrel\"";
    if (!user.empty())
        return program + " użytkownik " + user + " dla firmy " + company;
    return program + " dla firmy " + company;
}

std::string quoted(const std::string &text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string RunResult::transcriptText() const
{
    std::string text;
    for (const std::string &line : transcript)
        text += line + "\n";
    return text;
}

bool RunResult::shows(const std::string &line) const
{
    for (const std::string &l : transcript) {
        if (l == line)
            return true;
    }
    return false;
}

bool RunResult::showsLineStarting(const std::string &prefix) const
{
    for (const std::string &l : transcript) {
        if (l.starts_with(prefix))
            return true;
    }
    return false;
}

ProgramFolder::ProgramFolder(const std::string &name) : ProgramFolder(name, fs::path(ZV_BINARY_DIR) / "prog")
{}

ProgramFolder::ProgramFolder(const std::string &name, const fs::path &from)
{
    m_path = fs::path(::testing::TempDir()) / ("zv-e2e-" + name + "-" + std::to_string(os::processId()));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
    // The executable is large and never written: a link to it does (a copy
    // where links cannot be made); everything else is copied.
    for (const fs::directory_entry &entry : fs::directory_iterator(from)) {
        const fs::path to = m_path / entry.path().filename();
        std::error_code linked;
        if (entry.path().filename() == "zv")
            fs::create_hard_link(entry.path(), to, linked);
        if (entry.path().filename() != "zv" || linked)
            fs::copy(entry.path(), to, fs::copy_options::recursive);
    }
    fs::create_directories(m_path / "config");
}

ProgramFolder::~ProgramFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

RunResult ProgramFolder::run(const std::vector<std::string> &tokens, const std::string &script,
                             const std::string &today, const std::map<std::string, std::string> &env,
                             const std::vector<std::string> &wrapper)
{
    const int number = ++m_runs;
    const fs::path scriptPath = m_path / ("script-" + std::to_string(number) + ".txt");
    const fs::path transcriptPath = m_path / ("transcript-" + std::to_string(number) + ".txt");
    std::ofstream(scriptPath, std::ios::binary) << script;

    // env(1) sets the folder and the environment of the run; nothing else of
    // the test process changes.
    std::vector<std::string> args = {"-C",
                                     m_path.string(),
                                     "ZV_FRONTEND=headless",
                                     "ZV_SCRIPT=" + scriptPath.string(),
                                     "ZV_TRANSCRIPT=" + transcriptPath.string(),
                                     "XDG_CONFIG_HOME=" + (m_path / "config").string(),
                                     "QT_QPA_PLATFORM=offscreen"};
    if (!today.empty())
        args.push_back("ZV_TODAY=" + today);
    for (const auto &[name, value] : env)
        args.push_back(name + "=" + value);
    args.push_back("./zv");
    args.insert(args.end(), tokens.begin(), tokens.end());

    RunResult result;
    if (!wrapper.empty()) {
        args.insert(args.begin(), "env");
        args.insert(args.begin(), wrapper.begin() + 1, wrapper.end());
    }
    auto code =
        os::launchProgram(wrapper.empty() ? "env" : wrapper.front(), args, os::LaunchWait::WaitForExit);
    result.exitCode = code ? *code : -1;
    std::istringstream lines(readFile(transcriptPath));
    for (std::string line; std::getline(lines, line);)
        result.transcript.push_back(line);
    return result;
}

} // namespace zv::e2e
