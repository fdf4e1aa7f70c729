// The program put together: every public name of the program's subsystems
// and of the libraries it carries, in one table.
#pragma once

namespace zv {

// Registers the start-up's names (MAIN, INICJALIZACJA, ...) and those of
// every subsystem and library; the macro texts, the toolbar and the module
// libraries reach the program through them.
void registerProgramPublicNames();

// The program put together before its start sequence: its public names,
// the set-up hooks (the error handler, the table engine, the options) and
// the exit procedure behind every ending. main runs this, then MAIN.
void wireProgram();

} // namespace zv
