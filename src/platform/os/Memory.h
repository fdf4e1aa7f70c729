// How the process keeps the memory it frees.
#pragma once

namespace zv::os {

// Freed buffers of up to a few megabytes stay with the process for the next
// ones instead of going back to the system: every fresh 4 KiB page costs a
// fault, and each table opened reads through a buffer of a megabyte, so a
// run that opens table after table (the structure update of every year, a
// repair walk) would otherwise spend more on faults than on reading. Keeps
// at most tens of megabytes of freed memory; larger buffers still come from
// the system and go back to it. Call once, at the start.
void keepFreedMemoryForReuse();

} // namespace zv::os
