#include "platform/os/Memory.h"

#include <cstdint>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zv::os {

namespace {

constexpr int kReusedBufferBytes = 32 << 20; // larger ones are mapped and unmapped
constexpr int kKeptFreeBytes = 32 << 20;     // the free top of the heap kept

} // namespace

void keepFreedMemoryForReuse()
{
    // Fixed values also stop the allocator from moving them on its own. A
    // value it does not take leaves its own: a tuning, not a failure.
    ::mallopt(M_MMAP_THRESHOLD, kReusedBufferBytes);
    ::mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
}

void mapForWriting(void *buffer, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(buffer);
    const std::uintptr_t first = (start + page - 1) / page * page, end = (start + bytes) / page * page;
    // A hint: pages it does not map now are mapped at their first write.
    if (end > first)
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)buffer;
    (void)bytes;
#endif
}

} // namespace zv::os
