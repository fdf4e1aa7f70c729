// Test seam: makes the Nth write, sync or rename done through this layer fail
// with EIO, so tests can show that a half-done operation leaves old data whole.
#pragma once

namespace zv::os {

enum class FaultPoint { Write, Sync, Rename };

// The nth (1-based) operation of that kind from now on fails once.
void failNthOperation(FaultPoint point, int nth);
void clearFaults();
// Counts one operation; true if it is the one to fail. Used by this layer only.
bool shouldFail(FaultPoint point);

} // namespace zv::os
