// A set of byte strings built once by a walk and then asked many times: the
// keys lie one after another in one buffer and the slots that find them in
// one array, so a hundred thousand keys take two allocations and the set
// goes in one free. Another walk mostly asks in about the order the keys
// went in (the records of two tables written document by document), so a
// lookup tries the key after the one found last before it hashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class KeySet {
public:
    // False when the set cannot hold the key (its keys would pass 4 GiB).
    bool insert(std::string_view key);
    bool contains(std::string_view key) const; // not thread-safe: it moves the cursor
    std::size_t size() const { return m_count; }

private:
    // A key's hash (never 0: 0 marks an empty slot) and where its bytes lie
    // (after their length, four bytes in native order).
    struct Slot {
        uint64_t hash = 0;
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    static uint64_t hashOf(std::string_view key);
    // The slot holding `key`, or the empty slot where it would go.
    std::size_t find(std::string_view key, uint64_t hash) const;
    void grow();

    std::vector<Slot> m_slots; // a power of two of them, at most half used
    std::string m_bytes;
    std::size_t m_count = 0;
    mutable std::size_t m_next = 0; // where the key after the one found last begins
};

} // namespace zv
