// Work measured in a process of its own, as a user's run of the program
// starts: nothing mapped, cached or opened by an earlier round in the same
// process. The bench runs its own executable again with the arguments that
// pick the work; the time includes the process's start and exit, as the
// floor run the same way does.
#pragma once

#include <string>
#include <vector>

namespace zv::bench {

// Runs this executable with `args` and waits for it; aborts unless it
// ends with 0. Returns the peak resident memory in KiB the child told
// through tellPeakMemory(), else the system's count for the child.
long runFresh(const std::vector<std::string> &args);
// The same with another executable (an earlier build of the same bench, to
// set the code before a change beside it in the same rounds).
long runFresh(const std::string &executable, const std::vector<std::string> &args);

// In a child started by runFresh: tells the parent the peak resident memory
// of this program (from its start, not the copy of the parent it was forked
// from, which the system's own count includes).
void tellPeakMemory();

// The value of `--name=value` among the arguments; empty when missing.
std::string argumentValue(int argc, char **argv, const std::string &name);

} // namespace zv::bench
