#include "platform/db/KeySet.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace zv {

uint64_t KeySet::hashOf(std::string_view key)
{
    const uint64_t hash = std::hash<std::string_view>{}(key);
    return hash == 0 ? 1 : hash;
}

std::size_t KeySet::find(std::string_view key, uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &s = m_slots[i];
        if (s.hash == 0 ||
            (s.hash == hash && s.length == key.size() && m_bytes.compare(s.offset, s.length, key) == 0))
            return i;
    }
}

bool KeySet::contains(std::string_view key) const
{
    if (m_next + sizeof(uint32_t) <= m_bytes.size()) {
        uint32_t length;
        std::memcpy(&length, m_bytes.data() + m_next, sizeof length);
        if (m_bytes.compare(m_next + sizeof length, length, key) == 0) {
            m_next += sizeof length + length;
            return true;
        }
    }
    if (m_count == 0)
        return false;
    const Slot &s = m_slots[find(key, hashOf(key))];
    if (s.hash == 0)
        return false;
    m_next = std::size_t(s.offset) + s.length;
    return true;
}

bool KeySet::insert(std::string_view key)
{
    if (2 * (m_count + 1) > m_slots.size())
        grow();
    const uint64_t hash = hashOf(key);
    Slot &s = m_slots[find(key, hash)];
    if (s.hash != 0)
        return true;
    const uint32_t length = uint32_t(key.size());
    if (m_bytes.size() + sizeof length + key.size() > std::numeric_limits<uint32_t>::max())
        return false;
    m_bytes.append(reinterpret_cast<const char *>(&length), sizeof length);
    s = {hash, uint32_t(m_bytes.size()), length};
    m_bytes.append(key);
    ++m_count;
    return true;
}

// Twice the slots; each key moves by its stored hash, none is read again.
void KeySet::grow()
{
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * m_slots.size()));
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.hash == 0)
            continue;
        std::size_t i = s.hash & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = s;
    }
}

} // namespace zv
