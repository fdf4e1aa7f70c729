// The file system calls of one piece of work, counted from outside: this
// executable runs again with the arguments that pick the work under
// `strace -f -c` (no preloaded library, nothing in the measured code), and
// the summary it leaves is read back. strace adds its own cost, so a run
// under it is never one of the timed rounds.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zv::bench {

struct CallCount {
    long stat = 0;  // stat, lstat, fstat, newfstatat, statx, access and the like
    long open = 0;  // open, openat, openat2, creat
    long other = 0; // other calls that name a file (unlink, rename, mkdir, readlink, ...)
    std::map<std::string, long> bySystemCall;
};

// Nothing when strace is not installed or the run failed.
std::optional<CallCount> countFileCalls(const std::vector<std::string> &args);
// The same for another executable (an earlier build of the same bench).
std::optional<CallCount> countFileCalls(const std::string &executable, const std::vector<std::string> &args);

// One line: "<stat> stat, <open> open, <other> other calls naming a file".
std::string describe(const CallCount &count);

} // namespace zv::bench
