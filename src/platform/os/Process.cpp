#include "platform/os/Process.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::os {

namespace {

Status errnoStatus(const std::string &what, int err)
{
    std::string msg = what + ": " + std::strerror(err);
    if (err == ENOENT || err == ENOTDIR)
        return Status::notFound(std::move(msg));
    if (err == EINVAL)
        return Status::invalidArgument(std::move(msg));
    return Status::ioError(std::move(msg));
}

bool validVariableName(std::string_view name)
{
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Only async-signal-safe calls from here on: the parent may have threads.
[[noreturn]] void execOrReport(const char *file, char *const argv[], int reportFd)
{
    ::execvp(file, argv);
    const int err = errno;
    (void)!::write(reportFd, &err, sizeof err);
    ::_exit(127);
}

int waitFor(pid_t pid, int &status)
{
    pid_t r;
    do {
        r = ::waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    return r < 0 ? errno : 0;
}

// The middle process's exit code for a program it waited a second for: the
// program's own when it ended (128 + signal when a signal ended it), else
// kStillRunning. Only async-signal-safe calls: the parent may have threads.
constexpr int kStillRunning = 255;

int exitWithin(pid_t program, int reportFd)
{
    ::close(reportFd); // the parent learns of the exec without waiting for us
    for (int waited = 0; waited < 1000; waited += 20) {
        int status = 0;
        const pid_t r = ::waitpid(program, &status, WNOHANG);
        if (r == program) {
            if (WIFEXITED(status))
                return WEXITSTATUS(status) == kStillRunning ? 1 : WEXITSTATUS(status);
            return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
        }
        if (r < 0 && errno != EINTR)
            return kStillRunning;
        const timespec step{0, 20'000'000};
        ::nanosleep(&step, nullptr);
    }
    return kStillRunning;
}

} // namespace

Result<int> launchProgram(std::string_view program, const std::vector<std::string> &args, LaunchWait wait)
{
    if (program.empty())
        return Status::invalidArgument("launch: empty program name");
    const std::string file =
        program.find('/') == std::string_view::npos ? std::string(program) : resolvePath(program);
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.emplace_back(file);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe; it closes unused
    // on a successful exec, so EOF means the program is running.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errnoStatus("launch " + file, errno);

    const pid_t pid = ::fork();
    if (pid < 0) {
        const int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        return errnoStatus("launch " + file, err);
    }
    if (pid == 0) {
        ::close(report[0]);
        if (wait != LaunchWait::WaitForExit) {
            // The middle process exits soon, so init adopts the program and
            // no zombie is left behind.
            const pid_t grandchild = ::fork();
            if (grandchild < 0) {
                const int err = errno;
                (void)!::write(report[1], &err, sizeof err);
                ::_exit(127);
            }
            if (grandchild > 0)
                ::_exit(wait == LaunchWait::Briefly ? exitWithin(grandchild, report[1]) : 0);
        }
        execOrReport(argv[0], argv.data(), report[1]);
    }
    ::close(report[1]);
    int childErr = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &childErr, sizeof childErr);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);

    int status = 0;
    if (const int err = waitFor(pid, status); err != 0)
        return errnoStatus("wait for " + file, err);
    if (got == sizeof childErr)
        return errnoStatus("launch " + file, childErr);
    if (wait == LaunchWait::DontWait)
        return 0;
    if (wait == LaunchWait::Briefly && got == 0 && WIFEXITED(status) && WEXITSTATUS(status) == kStillRunning)
        return 0;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return Status::ioError("launch " + file + ": unexpected wait status");
}

std::optional<std::string> environmentVariable(std::string_view name)
{
    if (!validVariableName(name))
        return std::nullopt;
    const char *value = std::getenv(std::string(name).c_str());
    if (!value)
        return std::nullopt;
    return std::string(value);
}

Status setEnvironmentVariable(std::string_view name, std::string_view value)
{
    if (!validVariableName(name) || value.find('\0') != std::string_view::npos)
        return Status::invalidArgument("environment variable \"" + std::string(name) +
                                       "\": bad name or value");
    if (::setenv(std::string(name).c_str(), std::string(value).c_str(), 1) != 0)
        return errnoStatus("setenv " + std::string(name), errno);
    return Status::ok();
}

Status unsetEnvironmentVariable(std::string_view name)
{
    if (!validVariableName(name))
        return Status::invalidArgument("environment variable \"" + std::string(name) + "\": bad name");
    if (::unsetenv(std::string(name).c_str()) != 0)
        return errnoStatus("unsetenv " + std::string(name), errno);
    return Status::ok();
}

Result<std::string> executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n < 0)
        return errnoStatus("/proc/self/exe", errno);
    if (static_cast<size_t>(n) >= sizeof buffer)
        return Status::ioError("/proc/self/exe: path too long");
    return std::string(buffer, static_cast<size_t>(n));
}

Result<std::string> currentFolder()
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return errnoStatus("current folder", errno);
    return std::string(buffer);
}

Status changeCurrentFolder(std::string_view path)
{
    const std::string resolved = resolvePath(path);
    if (path.empty() || ::chdir(resolved.c_str()) != 0)
        return errnoStatus("change folder to " + std::string(path), path.empty() ? ENOENT : errno);
    return Status::ok();
}

std::string tempFolder()
{
    const char *dir = std::getenv("TMPDIR");
    return dir && *dir ? std::string(dir) : std::string("/tmp");
}

int processId()
{
    return static_cast<int>(::getpid());
}

bool processIsRunning(int pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

namespace {

// The name the system lists the process under (its executable's file name,
// cut to 15 characters); empty when the process is gone.
std::string processName(const std::string &process)
{
    const int fd = ::open(("/proc/" + process + "/comm").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[64] = {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    std::string name(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

} // namespace

bool runsThisProgram(int pid)
{
    if (!processIsRunning(pid))
        return false;
    const std::string own = processName("self");
    return !own.empty() && processName(std::to_string(pid)) == own;
}

void rewriteArgument(char *argument, std::string_view text)
{
    // The process list reads the arguments from this memory: the text goes
    // over the old one, and the rest of it is cleared.
    const std::size_t size = std::strlen(argument);
    const std::size_t kept = std::min(size, text.size());
    std::memcpy(argument, text.data(), kept);
    std::memset(argument + kept, 0, size - kept);
}

void keepOutOfCoreDumps(bool holdsSecrets)
{
    ::prctl(PR_SET_DUMPABLE, holdsSecrets ? 0 : 1, 0, 0, 0);
}

Result<std::string> hostName()
{
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return errnoStatus("host name", errno);
    return std::string(buffer);
}

} // namespace zv::os
