// The program put together: every public name of the program's subsystems
// and of the libraries it carries, in one table.
#pragma once

namespace zv {

class HeadlessFrontEnd;

// Registers the start-up's names (MAIN, INICJALIZACJA, ...) and those of
// every subsystem and library; the macro texts, the toolbar and the module
// libraries reach the program through them.
void registerProgramPublicNames();

// The program put together before its start sequence: its public names,
// the set-up hooks (the error handler, the table engine, the options) and
// the exit procedure behind every ending. main runs this, then MAIN.
void wireProgram();

// Exit code of a run whose front-end could not start or whose script could
// not go on; the program's own codes are 0 and 1.
inline constexpr int kFrontEndFailure = 2;

// The step that ends the process, for the front-end main installed: a
// scripted run (`scripted` its front-end) whose steps were not all used
// ends as a failed run whatever the program's exit code; the desktop
// (nullptr) is taken down before the process's static objects go.
void wireProcessEnd(HeadlessFrontEnd *scripted);

} // namespace zv
