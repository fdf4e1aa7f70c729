// Every session made gets a serial number of its own, never used again:
// a cache of one of the current session's components keeps the serial it
// was filled under and fills itself again when the session changed.
#pragma once

#include <cstdint>

namespace zv {

// The current session's serial (the session is made if there is none).
std::uint64_t sessionSerial();

} // namespace zv
