#include "platform/os/Memory.h"

#include <malloc.h>

namespace zv::os {

namespace {

constexpr int kReusedBufferBytes = 4 << 20; // larger ones are mapped and unmapped
constexpr int kKeptFreeBytes = 32 << 20;    // the free top of the heap kept

} // namespace

void keepFreedMemoryForReuse()
{
    // Fixed values also stop the allocator from moving them on its own.
    (void)::mallopt(M_MMAP_THRESHOLD, kReusedBufferBytes);
    (void)::mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

} // namespace zv::os
