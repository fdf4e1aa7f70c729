// The program's start: the three set-up hooks the program runs before MAIN,
// MAIN with its start modes, the initialisation with the single-instance
// lock, the main loop and the exit procedure.
#pragma once

#include <string>
#include <vector>

namespace zv {

// Set-up hooks, run in this order before MAIN.
void ERRORSYS();
void DBESYS();
void APPSYS();

// The main function: the start sequence, the main loop and its end. Ends
// the process through APPQUIT and never returns.
[[noreturn]] void MAIN(const std::vector<std::string> &tokens);

// Creates the globals of the run flags, applies "-t", "-d" and "-i", creates
// every other global, resolves the folders, takes the single-instance lock,
// sets up the libraries' variables and loads the options. Missing tokens
// become empty texts.
void INICJALIZACJA(std::string &p1, std::string &p2);

// Takes the single-instance lock on the data root's control table, copying
// the control table from its template when the data root lacks it; stops the
// program when the table is missing or another instance holds it.
void INICJALIZACJALOCK();

// The restore on a data root without data: no safety backup is offered and
// cancelling ends the program with exit code 1; returns when its window is
// gone.
void restoreOnEmptyDataRoot();

// Runs the main loop until the quit event, on the window layer's fetch and
// dispatch.
void runMainLoop();

// The exit procedure; run once by APPQUIT with the exit code of the ending.
void APPEXIT(int exitCode);

// Registers the program's public names that work so far.
void registerPublicNames();

} // namespace zv
