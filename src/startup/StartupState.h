// What the start-up keeps for the whole run: the switches of this start, the
// single-instance lock on the data root's control table, the start-up thread
// and the hooks into the later subsystems.
#pragma once

#include "platform/db/InstanceLock.h"
#include "startup/StartHooks.h"
#include "startup/StartRules.h"

#include <thread>

namespace zv {

struct StartupState {
    ~StartupState();

    StartSwitches switches;
    // Held from INICJALIZACJA until the exit procedure has sent the company
    // data back (or the process ends).
    InstanceLock instanceLock;
    StartHooks hooks;
    // Posts the start-up-windows event half a second after the start.
    std::thread startupThread;
};

// The session's start-up state.
StartupState &startupState();

} // namespace zv
