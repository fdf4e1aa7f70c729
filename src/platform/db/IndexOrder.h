// In-memory index of one key expression over one table file: every record's
// key, and the records sorted by (key, record number). Index files are not
// kept between runs; an index is built on first use, kept right by our own
// writes, and dropped when another process writes the file.
#pragma once

#include "platform/db/KeyExpression.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zv {

class Table;

struct IndexData {
    KeyExpression expr;
    bool built = false;
    // Sort entry: the first 24 key bytes, big-endian, decide every
    // comparison of keys up to that length without touching `keys`.
    static constexpr int kInlineWords = 3;
    struct Entry {
        uint64_t prefix[kInlineWords];
        uint32_t recno;
    };
    static Entry makeEntry(const uint8_t *key, int length, uint32_t recno);
    std::vector<uint8_t> keys; // length() bytes per record, record n at (n-1)*length()
    std::vector<Entry> order;

    int keyLength() const { return expr.length(); }
    const uint8_t *keyOf(uint32_t recno) const
    {
        return keys.data() + size_t(recno - 1) * size_t(keyLength());
    }
    bool less(const Entry &a, const Entry &b) const;

    // Builds from the records as they are now.
    Status build(Table &table);
    // Our own write changed (or appended, when recno is past the keys) a record.
    void update(uint32_t recno, const uint8_t *record);
    // Position of a record in `order`.
    size_t positionOf(uint32_t recno) const;
    // First position whose key is >= the given bytes (compared over their length).
    size_t lowerBound(const uint8_t *key, size_t length) const;
};

class IndexOrder {
public:
    // Sorting helpers the benchmarks measure against.
    static void sortEntries(IndexData &data);
};

} // namespace zv
