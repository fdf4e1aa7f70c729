#include "platform/os/Stack.h"

#include <pthread.h>

#include <cstdint>
#include <limits>

namespace zv::os {
namespace {

// The lowest address of this thread's stack (stacks grow down here), found
// once per thread; 0 when the system does not tell.
std::uintptr_t stackLowEnd()
{
    thread_local const std::uintptr_t lowEnd = [] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) != 0)
            return std::uintptr_t(0);
        void *address = nullptr;
        std::size_t size = 0;
        const bool known = pthread_attr_getstack(&attributes, &address, &size) == 0;
        pthread_attr_destroy(&attributes);
        return known ? reinterpret_cast<std::uintptr_t>(address) : std::uintptr_t(0);
    }();
    return lowEnd;
}

} // namespace

std::size_t stackSpaceLeft()
{
    const std::uintptr_t low = stackLowEnd();
    // The frame's own address: locals may live elsewhere under sanitizers.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (low == 0 || here <= low)
        return low == 0 ? std::numeric_limits<std::size_t>::max() : 0;
    return here - low;
}

} // namespace zv::os
