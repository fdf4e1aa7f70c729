// Several workstations doing the same thing at the same moment: forked
// processes that wait on one pipe and are released together when the parent
// closes it, as far as the scheduler allows.
#pragma once

#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zv::testing {

// Runs `work` in `count` processes released together and answers each one's
// exit code, in start order (`work`'s result; 100 when a process died, 101
// when it could not wait for the release).
inline std::vector<int> runTogether(int count, const std::function<int()> &work)
{
    int go[2];
    if (::pipe(go) != 0)
        return std::vector<int>(count, 101);
    std::vector<pid_t> workstations;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            char c = 0;
            ::close(go[1]);
            ::_exit(::read(go[0], &c, 1) == 0 ? work() : 101);
        }
        workstations.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]); // every workstation reads the end of the pipe at once
    std::vector<int> results;
    for (const pid_t pid : workstations) {
        int status = 0;
        const bool ended = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
        results.push_back(ended ? WEXITSTATUS(status) : 100);
    }
    return results;
}

} // namespace zv::testing
