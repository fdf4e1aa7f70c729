// How the process keeps the memory it frees.
#pragma once

#include <cstddef>

namespace zv::os {

// Freed buffers of up to 32 MiB stay with the process for the next ones
// instead of going back to the system: every fresh 4 KiB page costs a
// fault, and each table opened reads through a buffer of a megabyte, so a
// run that opens table after table (the structure update of every year, a
// repair walk) or fills a large buffer again (the stock restoration's
// positions) would otherwise spend more on faults than on reading. Keeps
// at most tens of megabytes of freed memory; larger buffers still come from
// the system and go back to it. Call once, at the start.
void keepFreedMemoryForReuse();

// Maps the whole pages of a buffer about to be filled in one call, instead
// of taking one fault per page as it is written: for a large buffer filled
// at once (tens of megabytes read from a table). Only a hint; does nothing
// where the system cannot.
void mapForWriting(void *buffer, std::size_t bytes);

} // namespace zv::os
