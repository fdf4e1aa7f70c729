// In-memory index of one key expression over one table file: the records
// sorted by (key, record number). Index files are not kept between runs; an
// index is built on first use, kept right by our own writes, and dropped
// when another process writes the file.
//
// The sorted entries are the only copy of the keys. Each entry is the key's
// bytes as they are, zeros up to the entry's width and the record number
// big-endian in its last four bytes, so comparing two entries byte by byte
// compares (key, record number), however long the key. The build sorts one
// array of them and cuts it into blocks that are views of that array; a
// block gets storage of its own when an insert needs room in it.
#pragma once

#include "platform/db/KeyExpression.h"
#include "platform/db/LeftUninitialised.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zv {

class Table;

struct IndexData {
    KeyExpression expr;
    bool built = false;

    // Bytes of one entry for keys of `keyLength` bytes: the key and the
    // record number, at least 8, rounded up for long keys so that few
    // widths need a sort of their own.
    static size_t entryWidth(int keyLength);
    static constexpr size_t kMaxEntryWidth = 256; // keys are at most 250 bytes

    // A place in the sorted entries; block == blocks.size() is past the last.
    struct Position {
        size_t block = 0;
        size_t index = 0;
    };
    Position end() const { return {m_blocks.size(), 0}; }
    bool atEnd(Position p) const { return p.block >= m_blocks.size(); }
    // The entry's first keyLength() bytes are its key.
    const uint8_t *entryAt(Position p) const { return m_blocks[p.block].data + p.index * m_width; }
    const uint8_t *keyAt(Position p) const { return entryAt(p); }
    uint32_t recnoAt(Position p) const { return recnoOf(entryAt(p)); }
    Position last() const
    {
        return m_blocks.empty() ? end() : Position{m_blocks.size() - 1, m_blocks.back().size - 1};
    }
    // The next place (end() after the last); the previous one (false at the first).
    Position next(Position p) const;
    bool previous(Position &p) const;

    int keyLength() const { return expr.length(); }
    // The records the index holds, 1 to recordCount().
    uint32_t recordCount() const { return uint32_t(m_blockOf.size()); }

    // Builds from the records as they are now.
    Status build(Table &table);
    // Forgets every key; the next use builds again.
    void clear();
    // Our own write changed (or appended, when recno is past the keys) a record.
    void update(uint32_t recno, const uint8_t *record);
    // Position of a record the index holds; end() for any other.
    Position positionOf(uint32_t recno) const;
    // First position whose key is >= the given bytes (compared over their length).
    Position lowerBound(const uint8_t *key, size_t length) const;

private:
    using BlockId = uint16_t;
    static constexpr size_t kMaxBlocks = 65535;

    struct Block {
        uint8_t *data = nullptr; // in m_sorted while `own` is empty
        std::unique_ptr<uint8_t[]> own;
        uint32_t size = 0;
        uint32_t capacity = 0; // entries `own` holds; 0 for a view
        BlockId id = 0;
    };

    uint32_t recnoOf(const uint8_t *entry) const;
    void makeEntry(const uint8_t *record, uint32_t recno, uint8_t *entry) const;
    bool less(const uint8_t *a, const uint8_t *b) const;
    const uint8_t *fence(size_t b) const { return m_fences.data() + b * m_width; }
    void setFence(size_t b);
    // The block an entry belongs in: the first whose last entry is not less.
    size_t blockFor(const uint8_t *entry) const;
    // Where in block b the entry goes.
    size_t placeIn(size_t b, const uint8_t *entry) const;
    void insert(const uint8_t *entry);
    void erase(Position p);
    // Storage of its own for block b, room for at least `entries`.
    void giveStorage(Block &block, size_t entries);
    // Splits block b in halves; false when no block id is left.
    bool split(size_t b);
    void placeBlocksFrom(size_t b); // m_indexOfId for blocks b and after
    void dropBlock(size_t b);

    size_t m_width = 0;        // of an entry
    size_t m_blockEntries = 0; // entries in a block the build made
    // The array the build sorted; freed once no block is a view of it.
    std::unique_ptr<uint8_t[]> m_sorted;
    size_t m_views = 0;
    std::vector<Block> m_blocks;
    // The last entry of each block, side by side: the search for a block
    // reads this one array instead of every block.
    std::vector<uint8_t> m_fences;
    // The block holding record n's entry at n - 1, by id (ids stay while
    // blocks are added and removed before them); a write finds the entry
    // it replaces in that block, its key no longer known elsewhere.
    std::vector<BlockId, LeftUninitialised<BlockId>> m_blockOf;
    std::vector<uint32_t> m_indexOfId; // a block id's place in m_blocks
    std::vector<BlockId> m_freeIds;
};

} // namespace zv
