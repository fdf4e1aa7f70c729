// In-memory index of one key expression over one table file: every record's
// key, and the records sorted by (key, record number). Index files are not
// kept between runs; an index is built on first use, kept right by our own
// writes, and dropped when another process writes the file.
#pragma once

#include "platform/db/KeyExpression.h"
#include "platform/db/LeftUninitialised.h"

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
    // length() bytes per record, record n at (n-1)*length(); every byte is
    // written by the build before it is read, so none is zeroed first.
    std::vector<uint8_t, LeftUninitialised<uint8_t>> keys;

    // The sorted entries are cut into blocks of a few hundred, none empty,
    // so that a write moves the entries of one block, not of the whole table.
    static constexpr size_t kBlockEntries = 256;
    using Block = std::vector<Entry, LeftUninitialised<Entry>>;
    std::vector<Block> blocks;
    // The last entry of each block, side by side: the search for a block
    // reads this one array instead of every block.
    std::vector<Entry> fences;

    // A place in the sorted entries; block == blocks.size() is past the last.
    struct Position {
        size_t block = 0;
        size_t index = 0;
    };
    Position end() const { return {blocks.size(), 0}; }
    bool atEnd(Position p) const { return p.block >= blocks.size(); }
    uint32_t recnoAt(Position p) const { return blocks[p.block][p.index].recno; }
    Position last() const
    {
        return blocks.empty() ? end() : Position{blocks.size() - 1, blocks.back().size() - 1};
    }
    // The next place (end() after the last); the previous one (false at the first).
    Position next(Position p) const;
    bool previous(Position &p) const;

    int keyLength() const { return expr.length(); }
    const uint8_t *keyOf(uint32_t recno) const
    {
        return keys.data() + size_t(recno - 1) * size_t(keyLength());
    }
    bool less(const Entry &a, const Entry &b) const;

    // Builds from the records as they are now.
    Status build(Table &table);
    // Forgets every key; the next use builds again.
    void clear();
    // Our own write changed (or appended, when recno is past the keys) a record.
    void update(uint32_t recno, const uint8_t *record);
    // Position of a record.
    Position positionOf(uint32_t recno) const;
    // First position whose key is >= the given bytes (compared over their length).
    Position lowerBound(const uint8_t *key, size_t length) const;

private:
    // Every block's entries sorted as one sequence, where they are.
    void sortInBlocks();
    // The block an entry belongs in: the first whose last entry is not less.
    size_t blockFor(const Entry &e) const;
    void insert(const Entry &e);
    void erase(Position p);
};

} // namespace zv
