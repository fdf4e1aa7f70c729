// The program put together: every public name of the program's subsystems
// and of the libraries it carries, in one table.
#pragma once

namespace zv {

// Registers the start-up's names (MAIN, INICJALIZACJA, ...) and those of
// every subsystem and library; the macro texts, the toolbar and the module
// libraries reach the program through them.
void registerProgramPublicNames();

} // namespace zv
