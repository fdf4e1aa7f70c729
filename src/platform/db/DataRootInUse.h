// Who works with a data root that several workstations share. Every process
// that works with the data root holds a shared lock on the byte
// SEKCJASIECIOWA::kDataRootInUse of its sections file, from its start to its
// end (the system lets it go when the process ends, however it ends). Work
// that replaces or moves the company's data as a whole (a restore of a
// backup, the move of the tables to the SQL server) holds that byte
// exclusively: it runs only while no other process works with the data, and
// no process begins to work with them until it has ended.
#pragma once

#include "platform/os/Status.h"

#include <chrono>

namespace zv {

class DataRootInUse {
public:
    // This process works with the current data root from now on; it waits
    // up to `wait` while another process holds the data root alone (Busy
    // then). Another failure carries the system's reason. Taken once per
    // data root: a later call for the same one does nothing.
    static Status join(std::chrono::milliseconds wait);
    // The data root for this process alone, without waiting: Busy while any
    // other process works with it. The shared lock this process held turns
    // exclusive on the same handle, so only other processes refuse it.
    static Status holdAlone();
    // After holdAlone: this process works beside the others again.
    static void shareAgain();
};

} // namespace zv
