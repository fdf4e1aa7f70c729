// The current thread's stack: how much of it is still free. Deep recursion
// over data from outside (macro texts) stops in time with an error instead
// of running off the end of a stack whose size the system chose (1 MiB on
// some systems, a thread's own size for other threads).
#pragma once

#include <cstddef>

namespace zv::os {

// Bytes between the caller's frame and the end of this thread's stack.
// Where the system does not tell the stack's bounds, a large number.
std::size_t stackSpaceLeft();

} // namespace zv::os
