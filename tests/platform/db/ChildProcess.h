// Work run in a child process, as another program sharing the tables would.
#pragma once

#include <functional>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zv::test {

// Runs `body` in a child process; its result becomes the exit code (99 when
// it throws).
inline pid_t spawn(const std::function<int()> &body)
{
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

// The child's exit code; 100 and the signal's number when a signal ended it.
inline int waitFor(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

} // namespace zv::test
