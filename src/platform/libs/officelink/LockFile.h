// The lock file beside an office company's archive: which computer took the
// company out, with an identifier of that one check-out and when. A lock
// path may be an FTP address; the file then travels through FtpsClient.
//
// The file is a few "key=value" lines (Windows-1250, CR LF):
//   host=<computer>  uuid=<identifier>  date=<YYYY-MM-DD HH:MM:SS>
//   pid=<process id of the run on that computer>
// Unknown keys are skipped, so older and newer programs read each other's.
#pragma once

#include "platform/os/Status.h"

#include <memory>
#include <string>

namespace zv {

class LockFile {
public:
    // LOCKFILE():load(cPath): the lock read from the file, or null when
    // there is no lock file; an error when it could not be read (the FTP
    // server refused or went away), which says nothing about a lock.
    static Result<std::shared_ptr<LockFile>> load(const std::string &path);
    // LOCKFILE():new(): a lock of this computer for a new check-out.
    static std::shared_ptr<LockFile> create();

    // Writes the lock to `path` (replacing what is there).
    Status save(const std::string &path);
    // Removes the file this lock was loaded from or saved to.
    Status remove();

    // Left by a run of this computer that has ended (a check-in that
    // failed, a run that died): the lock names this computer and a process
    // that no longer runs here. A process id taken again since counts as
    // running: the lock is then treated as another run's.
    bool leftByEndedRunHere() const;
    // Held by a run of this program on this computer that still runs (not
    // this process): it works on the company now.
    bool heldByRunningRunHere() const;

    std::string host;
    std::string uuid;
    std::string date;
    std::string pid; // empty in locks of programs that do not record it

    const std::string &path() const { return m_path; }

private:
    // The process the lock names when it names this computer; 0 otherwise.
    int processHere() const;

    std::string m_path;
};

} // namespace zv
