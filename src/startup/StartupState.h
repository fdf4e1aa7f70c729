// What the start-up keeps for the whole run: the switches of this start, the
// single-instance lock on the data root's control table and the start-up
// thread.
#pragma once

#include "platform/db/InstanceLock.h"
#include "startup/StartRules.h"

#include <thread>

namespace zv {

struct StartupState {
    ~StartupState();

    StartSwitches switches;
    // Held from INICJALIZACJA until the exit procedure has sent the company
    // data back (or the process ends).
    InstanceLock instanceLock;
    // Posts the start-up-windows event half a second after the start.
    std::thread startupThread;
};

// The session's start-up state.
StartupState &startupState();

class Aplikacja;
// The application object of the run (the global `oApp`), made by MAIN.
Aplikacja &runningApplication();

} // namespace zv
