// Room for many megabytes of data read from files, straight from the system
// and backed by huge pages where it allows them: every fresh 4 KiB page costs
// a fault, which made filling a large buffer slower than reading the file.
// The contents are never cleared (every byte is written before it is read);
// the buffer only grows. Movable, not copyable.
#pragma once

#include <cstddef>

namespace zv::os {

class LargeBuffer {
public:
    LargeBuffer() = default;
    ~LargeBuffer();
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;

    // At least `size` bytes (what was there before is dropped when it
    // grows); nullptr when the system has no memory to give.
    unsigned char *reserve(std::size_t size);

private:
    void release();

    unsigned char *m_data = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace zv::os
