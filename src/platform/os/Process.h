// The running process and the programs it starts: launch without a shell,
// environment variables, own executable, current and temporary folders,
// process id and host name.
#pragma once

#include "platform/os/Status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::os {

enum class LaunchWait { WaitForExit, DontWait, Briefly };

// Starts `program` with `args` (not including the program name) directly, as
// execvp does: a name without '/' is looked up in PATH, a path is resolved
// ignoring letter case; no shell ever sees the arguments, so quotes, ';', '|',
// '$' and the like reach the program as they are. WaitForExit returns the
// exit code (128 + signal number if a signal ended it); DontWait returns 0 as
// soon as the program has started, and the program is not left as a zombie.
// Briefly waits up to a second: the exit code of a program that ended by then
// (one that failed at once), 0 for one still running, which goes on alone.
// A program that cannot be started is NotFound or IOError, never an exit code.
Result<int> launchProgram(std::string_view program, const std::vector<std::string> &args,
                          LaunchWait wait = LaunchWait::WaitForExit);

std::optional<std::string> environmentVariable(std::string_view name);
Status setEnvironmentVariable(std::string_view name, std::string_view value);
Status unsetEnvironmentVariable(std::string_view name);

Result<std::string> executablePath();
Result<std::string> currentFolder();
Status changeCurrentFolder(std::string_view path);
// TMPDIR if set, else /tmp.
std::string tempFolder();
int processId();
// A process of this id runs on this computer (ours or another user's).
bool processIsRunning(int pid);
// A process of this id runs this program (an executable of the same name),
// whoever started it: not a process that took the id of one that ended.
bool runsThisProgram(int pid);

// Rewrites one of the process's own command-line arguments in place, so
// that the system's process list shows `text` instead (shortened to the
// argument's length); for a secret the program has taken out of it.
void rewriteArgument(char *argument, std::string_view text);
// While the process holds secrets (passwords in clear) no core dump is
// written and no other process of the user may read its memory.
void keepOutOfCoreDumps(bool holdsSecrets);
Result<std::string> hostName();

} // namespace zv::os
