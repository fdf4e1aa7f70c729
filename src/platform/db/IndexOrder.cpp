#include "platform/db/IndexOrder.h"

#include "platform/db/Table.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstring>
#include <iterator>
#include <utility>

namespace zv {

IndexData::Entry IndexData::makeEntry(const uint8_t *key, int length, uint32_t recno)
{
    // The key's first bytes, zeros past its end, read as big-endian words
    // (a byte swap of each little-endian load).
    uint8_t padded[8 * kInlineWords] = {};
    std::memcpy(padded, key, size_t(std::clamp(length, 0, 8 * kInlineWords)));
    Entry e;
    e.recno = recno;
    for (int w = 0; w < kInlineWords; ++w) {
        uint64_t word;
        std::memcpy(&word, padded + 8 * w, sizeof word);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        e.prefix[w] = word;
    }
    return e;
}

bool IndexData::less(const Entry &a, const Entry &b) const
{
    for (int w = 0; w < kInlineWords; ++w)
        if (a.prefix[w] != b.prefix[w])
            return a.prefix[w] < b.prefix[w];
    int len = keyLength();
    if (len > 8 * kInlineWords) {
        const int skip = 8 * kInlineWords;
        int c = std::memcmp(keyOf(a.recno) + skip, keyOf(b.recno) + skip, size_t(len - skip));
        if (c != 0)
            return c < 0;
    }
    return a.recno < b.recno;
}

namespace {

// The entries of every block as one sequence for std::sort: every block
// holds kBlockEntries entries but the last, so entry i is in block
// i / kBlockEntries. Sorting them where they are needs no second array.
class EntryInBlocks {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = IndexData::Entry;
    using difference_type = std::ptrdiff_t;
    using pointer = IndexData::Entry *;
    using reference = IndexData::Entry &;

    EntryInBlocks() = default;
    EntryInBlocks(IndexData::Block *blocks, difference_type at) : m_blocks(blocks), m_at(at) {}

    reference operator*() const { return (*this)[0]; }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const
    {
        const auto at = size_t(m_at + n);
        return m_blocks[at / IndexData::kBlockEntries][at % IndexData::kBlockEntries];
    }
    EntryInBlocks &operator++() { return *this += 1; }
    EntryInBlocks operator++(int) { return std::exchange(*this, *this + 1); }
    EntryInBlocks &operator--() { return *this -= 1; }
    EntryInBlocks operator--(int) { return std::exchange(*this, *this - 1); }
    EntryInBlocks &operator+=(difference_type n)
    {
        m_at += n;
        return *this;
    }
    EntryInBlocks &operator-=(difference_type n) { return *this += -n; }
    friend EntryInBlocks operator+(EntryInBlocks i, difference_type n) { return i += n; }
    friend EntryInBlocks operator-(EntryInBlocks i, difference_type n) { return i -= n; }
    friend difference_type operator-(const EntryInBlocks &a, const EntryInBlocks &b)
    {
        return a.m_at - b.m_at;
    }
    friend bool operator==(const EntryInBlocks &a, const EntryInBlocks &b) { return a.m_at == b.m_at; }
    friend auto operator<=>(const EntryInBlocks &a, const EntryInBlocks &b) { return a.m_at <=> b.m_at; }

private:
    IndexData::Block *m_blocks = nullptr;
    difference_type m_at = 0;
};

} // namespace

void IndexData::sortInBlocks()
{
    size_t count = 0;
    for (const Block &block : blocks)
        count += block.size();
    std::sort(EntryInBlocks(blocks.data(), 0), EntryInBlocks(blocks.data(), std::ptrdiff_t(count)),
              [this](const Entry &a, const Entry &b) { return less(a, b); });
}

IndexData::Position IndexData::next(Position p) const
{
    if (++p.index < blocks[p.block].size())
        return p;
    return {p.block + 1, 0};
}

bool IndexData::previous(Position &p) const
{
    if (atEnd(p)) {
        if (blocks.empty())
            return false;
        p = last();
        return true;
    }
    if (p.index > 0) {
        --p.index;
        return true;
    }
    if (p.block == 0)
        return false;
    --p.block;
    p.index = blocks[p.block].size() - 1;
    return true;
}

void IndexData::clear()
{
    built = false;
    keys.clear();
    blocks.clear();
    fences.clear();
}

Status IndexData::build(Table &table)
{
    clear();
    const uint32_t count = table.recordCount();
    const size_t len = size_t(keyLength());
    keys.resize(size_t(count) * len);
    // The entries go straight into their blocks, full but the last, and are
    // sorted there.
    blocks.resize((size_t(count) + kBlockEntries - 1) / kBlockEntries);
    for (size_t b = 0; b < blocks.size(); ++b)
        blocks[b].resize(std::min(kBlockEntries, size_t(count) - b * kBlockEntries));
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = table.recordBytes(r);
        if (!rec) {
            clear();
            return rec.status();
        }
        uint8_t *k = keys.data() + size_t(r - 1) * len;
        expr.evaluate(*rec, k);
        blocks[(r - 1) / kBlockEntries][(r - 1) % kBlockEntries] = makeEntry(k, int(len), r);
    }
    sortInBlocks();
    fences.reserve(blocks.size());
    for (const Block &block : blocks)
        fences.push_back(block.back());
    built = true;
    return Status::ok();
}

size_t IndexData::blockFor(const Entry &e) const
{
    auto it =
        std::partition_point(fences.begin(), fences.end(), [&](const Entry &last) { return less(last, e); });
    return size_t(it - fences.begin());
}

IndexData::Position IndexData::positionOf(uint32_t recno) const
{
    Entry probe = makeEntry(keyOf(recno), keyLength(), recno);
    size_t b = blockFor(probe);
    if (b == blocks.size())
        return end();
    const Block &block = blocks[b];
    auto it = std::lower_bound(block.begin(), block.end(), probe,
                               [this](const Entry &x, const Entry &y) { return less(x, y); });
    return {b, size_t(it - block.begin())};
}

IndexData::Position IndexData::lowerBound(const uint8_t *key, size_t length) const
{
    size_t n = std::min(length, size_t(keyLength()));
    auto below = [&](const Entry &e) { return std::memcmp(keyOf(e.recno), key, n) < 0; };
    const size_t b = size_t(std::partition_point(fences.begin(), fences.end(), below) - fences.begin());
    if (b == blocks.size())
        return end();
    auto it = std::partition_point(blocks[b].begin(), blocks[b].end(), below);
    return {b, size_t(it - blocks[b].begin())};
}

void IndexData::insert(const Entry &e)
{
    if (blocks.empty()) {
        blocks.push_back({e});
        fences.push_back(e);
        return;
    }
    size_t b = std::min(blockFor(e), blocks.size() - 1);
    Block &block = blocks[b];
    auto it = std::lower_bound(block.begin(), block.end(), e,
                               [this](const Entry &x, const Entry &y) { return less(x, y); });
    block.insert(it, e);
    fences[b] = block.back();
    if (block.size() >= 2 * kBlockEntries) {
        Block upper(block.begin() + long(kBlockEntries), block.end());
        block.resize(kBlockEntries);
        fences[b] = block.back();
        fences.insert(fences.begin() + long(b) + 1, upper.back());
        blocks.insert(blocks.begin() + long(b) + 1, std::move(upper));
    }
}

void IndexData::erase(Position p)
{
    Block &block = blocks[p.block];
    block.erase(block.begin() + long(p.index));
    if (block.empty()) {
        blocks.erase(blocks.begin() + long(p.block));
        fences.erase(fences.begin() + long(p.block));
    } else {
        fences[p.block] = block.back();
    }
}

void IndexData::update(uint32_t recno, const uint8_t *record)
{
    if (!built)
        return;
    const size_t len = size_t(keyLength());
    uint8_t fresh[256]; // keys are at most 250 bytes
    expr.evaluate(record, fresh);
    size_t known = keys.size() / len;
    if (recno <= known) {
        if (std::memcmp(keyOf(recno), fresh, len) == 0)
            return;
        Position p = positionOf(recno);
        if (!atEnd(p) && recnoAt(p) == recno)
            erase(p);
    } else {
        if (recno != known + 1) {
            // A gap means records we never saw: rebuild on next use.
            clear();
            return;
        }
        keys.resize(keys.size() + len);
    }
    std::memcpy(keys.data() + size_t(recno - 1) * len, fresh, len);
    insert(makeEntry(fresh, int(len), recno));
}

} // namespace zv
