// Work run in a child process, as another program sharing the tables would.
#pragma once

#include "platform/db/Table.h"

#include <chrono>
#include <functional>
#include <string>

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

// Another process stores `value` in the first field of record `recno` of
// the table at `path`, under the record's lock, and closes the table; its
// exit code (0 when it did).
inline int setNumberInAnotherProcess(const std::string &path, uint32_t recno, Decimal value)
{
    return waitFor(spawn([&]() -> int {
        auto t = Table::open(path);
        if (!t || !(*t)->goToLocked(recno, std::chrono::seconds(10)) || !(*t)->setNumber(0, value) ||
            !(*t)->close())
            return 1;
        return 0;
    }));
}

} // namespace zv::test
