// Another workstation on the same data root: a child process with its own
// temporary folder, holding a named network section (or whatever `hold`
// takes: a record's lock, say) until told to leave.
#pragma once

#include "platform/db/SekcjaSieciowa.h"
#include "platform/runtime/Session.h"

#include <cstdlib>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace zv::testing {

class OtherWorkstation {
public:
    // `dataRoot` as this workstation sees the share (ending with '/').
    OtherWorkstation(const std::string &dataRoot, const std::string &tempFolder, const std::string &section)
        : OtherWorkstation(tempFolder, [&] {
              globals().declare("KatalogKorzenia", dataRoot);
              return SEKCJASIECIOWA::wejdz(section, false);
          })
    {}
    // The child runs `hold` in a fresh session (after a fork, so it sees
    // what the parent set up) and keeps what it took until told to leave.
    OtherWorkstation(const std::string &tempFolder, const std::function<bool()> &hold)
    {
        if (::pipe(m_entered) != 0 || ::pipe(m_leave) != 0)
            return;
        m_pid = ::fork();
        if (m_pid != 0)
            return;
        ::setenv("TMPDIR", tempFolder.c_str(), 1);
        resetSession();
        const char entered = hold() ? 'y' : 'n';
        char c = 0;
        const bool ok = ::write(m_entered[1], &entered, 1) == 1 && ::read(m_leave[0], &c, 1) == 1;
        ::_exit(ok && entered == 'y' ? 0 : 1);
    }
    ~OtherWorkstation() { leave(); }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // True once the child holds what it took.
    bool entered()
    {
        char c = 0;
        return ::read(m_entered[0], &c, 1) == 1 && c == 'y';
    }
    // Tells the child to leave; its exit code (0: it held the section).
    int leave()
    {
        if (m_pid <= 0)
            return m_status;
        (void)::write(m_leave[1], "x", 1);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 100;
        for (int fd : {m_entered[0], m_entered[1], m_leave[0], m_leave[1]})
            ::close(fd);
        return m_status;
    }

private:
    int m_entered[2] = {-1, -1};
    int m_leave[2] = {-1, -1};
    pid_t m_pid = -1;
    int m_status = -1;
};

} // namespace zv::testing
