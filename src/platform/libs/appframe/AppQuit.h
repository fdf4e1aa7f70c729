// Ending the program: APPQUIT runs the exit procedure once, in place, and
// then ends the process with the exit code. Tests replace the last step so
// that they can watch an ending without losing the test process.
#pragma once

#include <functional>
#include <optional>

namespace zv {

// Thrown by APPQUIT when a replaced final step returns: nothing after an
// APPQUIT call may run. Deliberately not a std::exception, so that guarded
// sections that catch run-time errors let it pass.
struct ProcessEnded {
    int exitCode;
};

// The exit procedure, registered when the program is loaded; receives the
// exit code of the ending.
void setExitProcedure(std::function<void(int exitCode)> procedure);
// The step that ends the process; std::exit by default.
void setProcessEnd(std::function<void(int exitCode)> end);
// Whether the program has set them (the wiring test asks).
bool hasExitProcedure();
bool hasProcessEnd();
// Runs `start` once, after the exit procedure of the coming ending and just
// before the process ends: a restart starts the new run only once this one
// has let go of its data. An exit code it gives is the one the process ends
// with (the new run's, where this process waited for it).
void startAfterQuit(std::function<std::optional<int>()> start);
// Back to a state with no ending seen, for the next test.
void resetQuitState();

// The exit code of the ending in progress (or last seen), -1 before any.
int currentExitCode();
// A step of the exit procedure that failed at what the ending was to do
// (the company's data not sent back) ends the process with `code` instead
// of a success: callers and scripts see that the run did not end well.
void failTheEnding(int code);

// Runs the exit procedure (once per process, even when called again from
// inside it), then ends the process with nExitCode.
[[noreturn]] void APPQUIT(int nExitCode);

} // namespace zv
