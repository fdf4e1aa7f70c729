#include "platform/os/LargeBuffer.h"

#include <sys/mman.h>
#include <utility>

namespace zv::os {

LargeBuffer::~LargeBuffer()
{
    release();
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0))
{}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

unsigned char *LargeBuffer::reserve(std::size_t size)
{
    if (m_data && size <= m_capacity)
        return m_data;
    release();
    const std::size_t capacity = size > 0 ? size : 1;
    void *memory = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    // Only advice: without huge pages the buffer works the same.
    madvise(memory, capacity, MADV_HUGEPAGE);
    m_data = static_cast<unsigned char *>(memory);
    m_capacity = capacity;
    return m_data;
}

void LargeBuffer::release()
{
    if (m_data)
        munmap(m_data, m_capacity);
    m_data = nullptr;
    m_capacity = 0;
}

} // namespace zv::os
