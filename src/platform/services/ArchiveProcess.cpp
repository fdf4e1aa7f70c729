#include "platform/services/ArchiveProcess.h"

#include "platform/os/SystemErrorText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace zv::archive {

namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe()
    {
        for (int f : fd)
            if (f >= 0)
                ::close(f);
    }
    void closeEnd(int i)
    {
        if (fd[i] >= 0)
            ::close(fd[i]);
        fd[i] = -1;
    }
};

} // namespace

Result<ProcessOutput> runProgram(const std::vector<std::string> &argv, const std::string &input,
                                 const std::filesystem::path &workingFolder)
{
    if (argv.empty())
        return Status::invalidArgument("brak programu do uruchomienia");
    Pipe in, out;
    if (::pipe2(in.fd, O_CLOEXEC) != 0 || ::pipe2(out.fd, O_CLOEXEC) != 0)
        return Status::ioError(argv[0] + ": nie można uruchomić programu: " + os::systemErrorText(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 2);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // The archiver reads and writes names in UTF-8.
    std::vector<std::string> envText;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "LANG=", 5) != 0 && std::strncmp(*e, "LC_ALL=", 7) != 0)
            envText.emplace_back(*e);
    envText.emplace_back("LC_ALL=C.UTF-8");
    std::vector<char *> env;
    for (std::string &e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return Status::ioError(argv[0] + ": nie można uruchomić programu: " + os::systemErrorText(rc));
    in.closeEnd(0);
    out.closeEnd(1);

    // The input is a line or two, far below a pipe's capacity.
    // A program that quits without reading its input must not end us with
    // SIGPIPE: block it for this thread and drop it if it was raised.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = ::write(in.fd[1], input.data() + written, input.size() - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    in.closeEnd(1);
    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    ProcessOutput result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out.fd[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return Status::ioError(argv[0] + ": utracono kontakt z programem: " + os::systemErrorText(errno));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::filesystem::path sevenZipProgram()
{
    for (const char *candidate : {"/usr/bin/7z", "/usr/bin/7zz", "/usr/local/bin/7z"}) {
        if (::access(candidate, X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace zv::archive
