#include "platform/db/IndexOrder.h"

#include "platform/db/Table.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace zv {

namespace {

uint64_t load64(const uint8_t *at)
{
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

uint64_t bigEndian64(uint64_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(word);
    return word;
}

// a < b over `width` bytes (at least 8), compared as unsigned bytes: eight
// at a time, the last eight overlapping the ones before them.
inline bool bytesLess(const uint8_t *a, const uint8_t *b, size_t width)
{
    size_t at = 0;
    for (; at + 8 < width; at += 8) {
        const uint64_t x = load64(a + at), y = load64(b + at);
        if (x != y)
            return bigEndian64(x) < bigEndian64(y);
    }
    return bigEndian64(load64(a + width - 8)) < bigEndian64(load64(b + width - 8));
}

// The sort of one array of entries, for each width an entry may have: the
// width known to the compiler, the comparison is a few loads.
template <size_t Width>
struct Fixed {
    uint8_t bytes[Width];
};

template <size_t Width>
void sortFixed(uint8_t *entries, size_t count)
{
    auto *first = reinterpret_cast<Fixed<Width> *>(entries);
    std::sort(first, first + count, [](const Fixed<Width> &a, const Fixed<Width> &b) {
        return bytesLess(a.bytes, b.bytes, Width);
    });
}

template <size_t... Widths>
bool sortAs(size_t width, uint8_t *entries, size_t count, std::index_sequence<Widths...>)
{
    return ((width == Widths && (sortFixed<Widths>(entries, count), true)) || ...);
}

// Every width entryWidth() gives: 8 to 32, then steps of 8 to 64, then of 32.
void sortEntries(size_t width, uint8_t *entries, size_t count)
{
    const bool sorted =
        sortAs(width, entries, count,
               std::index_sequence<8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                   27, 28, 29, 30, 31, 32, 40, 48, 56, 64, 96, 128, 160, 192, 224, 256>{});
    if (!sorted)
        std::abort(); // entryWidth() gave a width without a sort
}

} // namespace

size_t IndexData::entryWidth(int keyLength)
{
    const size_t width = size_t(std::max(keyLength, 0)) + sizeof(uint32_t);
    if (width <= 8)
        return 8;
    if (width <= 32)
        return width;
    if (width <= 64)
        return (width + 7) / 8 * 8;
    return (width + 31) / 32 * 32;
}

uint32_t IndexData::recnoOf(const uint8_t *entry) const
{
    uint32_t recno;
    std::memcpy(&recno, entry + m_width - sizeof recno, sizeof recno);
    if constexpr (std::endian::native == std::endian::little)
        recno = __builtin_bswap32(recno);
    return recno;
}

void IndexData::makeEntry(const uint8_t *record, uint32_t recno, uint8_t *entry) const
{
    const size_t len = size_t(keyLength());
    expr.evaluate(record, entry);
    std::memset(entry + len, 0, m_width - sizeof recno - len);
    if constexpr (std::endian::native == std::endian::little)
        recno = __builtin_bswap32(recno);
    std::memcpy(entry + m_width - sizeof recno, &recno, sizeof recno);
}

bool IndexData::less(const uint8_t *a, const uint8_t *b) const
{
    return bytesLess(a, b, m_width);
}

IndexData::Position IndexData::next(Position p) const
{
    if (++p.index < m_blocks[p.block].size)
        return p;
    return {p.block + 1, 0};
}

bool IndexData::previous(Position &p) const
{
    if (atEnd(p)) {
        if (m_blocks.empty())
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
    p.index = m_blocks[p.block].size - 1;
    return true;
}

void IndexData::clear()
{
    built = false;
    m_blocks = decltype(m_blocks)();
    m_fences = decltype(m_fences)();
    m_blockOf = decltype(m_blockOf)();
    m_indexOfId = decltype(m_indexOfId)();
    m_freeIds = decltype(m_freeIds)();
    m_sorted.reset();
    m_views = 0;
}

Status IndexData::build(Table &table)
{
    clear();
    m_width = entryWidth(keyLength());
    const uint32_t count = table.recordCount();
    // Blocks of a few hundred entries, so that a write moves the entries of
    // one block, not of the whole table; larger ones in a table of millions,
    // so that their ids leave room for the blocks that writes split off.
    m_blockEntries = std::max<size_t>(256, (size_t(count) + kMaxBlocks / 4 - 1) / (kMaxBlocks / 4));
    if (count > 0)
        m_sorted = std::make_unique_for_overwrite<uint8_t[]>(size_t(count) * m_width);
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = table.recordBytes(r);
        if (!rec) {
            clear();
            return rec.status();
        }
        makeEntry(*rec, r, m_sorted.get() + size_t(r - 1) * m_width);
    }
    sortEntries(m_width, m_sorted.get(), count);

    const size_t blocks = (size_t(count) + m_blockEntries - 1) / m_blockEntries;
    m_blocks.resize(blocks);
    m_indexOfId.resize(blocks);
    m_fences.resize(blocks * m_width);
    m_blockOf.resize(count);
    for (size_t b = 0; b < blocks; ++b) {
        Block &block = m_blocks[b];
        block.data = m_sorted.get() + b * m_blockEntries * m_width;
        block.size = uint32_t(std::min(m_blockEntries, size_t(count) - b * m_blockEntries));
        block.id = BlockId(b);
        m_indexOfId[b] = uint32_t(b);
        for (size_t i = 0; i < block.size; ++i)
            m_blockOf[recnoOf(block.data + i * m_width) - 1] = block.id;
        setFence(b);
    }
    m_views = blocks;
    built = true;
    return Status::ok();
}

void IndexData::setFence(size_t b)
{
    const Block &block = m_blocks[b];
    std::memcpy(m_fences.data() + b * m_width, block.data + (block.size - 1) * m_width, m_width);
}

size_t IndexData::blockFor(const uint8_t *entry) const
{
    size_t low = 0, high = m_blocks.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (less(fence(mid), entry))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

size_t IndexData::placeIn(size_t b, const uint8_t *entry) const
{
    const Block &block = m_blocks[b];
    size_t low = 0, high = block.size;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (less(block.data + mid * m_width, entry))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

IndexData::Position IndexData::positionOf(uint32_t recno) const
{
    if (recno == 0 || recno > m_blockOf.size())
        return end();
    const size_t b = m_indexOfId[m_blockOf[recno - 1]];
    const Block &block = m_blocks[b];
    uint32_t stored = recno;
    if constexpr (std::endian::native == std::endian::little)
        stored = __builtin_bswap32(stored);
    const uint8_t *at = block.data + m_width - sizeof stored;
    for (size_t i = 0; i < block.size; ++i, at += m_width) {
        uint32_t here;
        std::memcpy(&here, at, sizeof here);
        if (here == stored)
            return {b, i};
    }
    return end();
}

IndexData::Position IndexData::lowerBound(const uint8_t *key, size_t length) const
{
    const size_t n = std::min(length, size_t(keyLength()));
    auto below = [&](const uint8_t *entry) { return std::memcmp(entry, key, n) < 0; };
    size_t low = 0, high = m_blocks.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (below(fence(mid)))
            low = mid + 1;
        else
            high = mid;
    }
    if (low == m_blocks.size())
        return end();
    const Block &block = m_blocks[low];
    size_t first = 0, past = block.size;
    while (first < past) {
        const size_t mid = first + (past - first) / 2;
        if (below(block.data + mid * m_width))
            first = mid + 1;
        else
            past = mid;
    }
    return {low, first};
}

void IndexData::giveStorage(Block &block, size_t entries)
{
    auto storage = std::make_unique_for_overwrite<uint8_t[]>(entries * m_width);
    std::memcpy(storage.get(), block.data, size_t(block.size) * m_width);
    if (!block.own && --m_views == 0)
        m_sorted.reset();
    block.own = std::move(storage);
    block.data = block.own.get();
    block.capacity = uint32_t(entries);
}

void IndexData::placeBlocksFrom(size_t b)
{
    for (; b < m_blocks.size(); ++b)
        m_indexOfId[m_blocks[b].id] = uint32_t(b);
}

bool IndexData::split(size_t b)
{
    if (m_freeIds.empty() && m_indexOfId.size() >= kMaxBlocks)
        return false;
    BlockId id;
    if (!m_freeIds.empty()) {
        id = m_freeIds.back();
        m_freeIds.pop_back();
    } else {
        id = BlockId(m_indexOfId.size());
        m_indexOfId.push_back(0);
    }
    Block upper;
    upper.id = id;
    {
        Block &lower = m_blocks[b];
        const uint32_t keep = lower.size / 2;
        upper.size = lower.size - keep;
        upper.capacity = uint32_t(std::max<size_t>(2 * m_blockEntries, upper.size + 1));
        upper.own = std::make_unique_for_overwrite<uint8_t[]>(size_t(upper.capacity) * m_width);
        upper.data = upper.own.get();
        std::memcpy(upper.data, lower.data + size_t(keep) * m_width, size_t(upper.size) * m_width);
        lower.size = keep;
        for (size_t i = 0; i < upper.size; ++i)
            m_blockOf[recnoOf(upper.data + i * m_width) - 1] = id;
    }
    m_blocks.insert(m_blocks.begin() + long(b) + 1, std::move(upper));
    m_fences.insert(m_fences.begin() + long((b + 1) * m_width), m_width, 0);
    setFence(b);
    setFence(b + 1);
    placeBlocksFrom(b + 1);
    return true;
}

void IndexData::insert(const uint8_t *entry)
{
    const uint32_t recno = recnoOf(entry);
    if (m_blocks.empty()) {
        Block block;
        if (m_freeIds.empty()) {
            block.id = BlockId(m_indexOfId.size());
            m_indexOfId.push_back(0);
        } else {
            block.id = m_freeIds.back();
            m_freeIds.pop_back();
        }
        if (m_blockEntries == 0)
            m_blockEntries = 256;
        block.capacity = uint32_t(2 * m_blockEntries);
        block.own = std::make_unique_for_overwrite<uint8_t[]>(size_t(block.capacity) * m_width);
        block.data = block.own.get();
        std::memcpy(block.data, entry, m_width);
        block.size = 1;
        m_blocks.push_back(std::move(block));
        m_fences.assign(entry, entry + m_width);
        placeBlocksFrom(0);
        m_blockOf[recno - 1] = m_blocks[0].id;
        return;
    }
    size_t b = std::min(blockFor(entry), m_blocks.size() - 1);
    if (m_blocks[b].size >= m_blocks[b].capacity) {
        // A view has no room; a full block of its own is split, or grows
        // when every block id is taken.
        if (m_blocks[b].own && m_blocks[b].size >= 2 * m_blockEntries && split(b)) {
            if (less(fence(b), entry))
                ++b; // past the lower half's last entry
        }
        Block &block = m_blocks[b];
        if (block.size >= block.capacity)
            giveStorage(block, std::max<size_t>(2 * m_blockEntries, 2 * size_t(block.size)));
    }
    Block &block = m_blocks[b];
    const size_t at = placeIn(b, entry);
    uint8_t *place = block.data + at * m_width;
    std::memmove(place + m_width, place, (block.size - at) * m_width);
    std::memcpy(place, entry, m_width);
    ++block.size;
    if (at + 1 == block.size)
        setFence(b);
    m_blockOf[recno - 1] = block.id;
}

void IndexData::dropBlock(size_t b)
{
    if (!m_blocks[b].own && --m_views == 0)
        m_sorted.reset();
    m_freeIds.push_back(m_blocks[b].id);
    m_blocks.erase(m_blocks.begin() + long(b));
    m_fences.erase(m_fences.begin() + long(b * m_width), m_fences.begin() + long((b + 1) * m_width));
    placeBlocksFrom(b);
}

void IndexData::erase(Position p)
{
    Block &block = m_blocks[p.block];
    uint8_t *place = block.data + p.index * m_width;
    std::memmove(place, place + m_width, (block.size - p.index - 1) * m_width);
    --block.size;
    if (block.size == 0)
        dropBlock(p.block);
    else if (p.index == block.size)
        setFence(p.block);
}

void IndexData::update(uint32_t recno, const uint8_t *record)
{
    if (!built)
        return;
    uint8_t fresh[kMaxEntryWidth];
    makeEntry(record, recno, fresh);
    const size_t known = m_blockOf.size();
    if (recno <= known) {
        const Position p = positionOf(recno);
        if (atEnd(p)) {
            clear(); // cannot be: built again on next use
            return;
        }
        if (std::memcmp(entryAt(p), fresh, m_width) == 0)
            return;
        erase(p);
    } else {
        if (recno != known + 1) {
            // A gap means records we never saw: rebuild on next use.
            clear();
            return;
        }
        m_blockOf.push_back(0);
    }
    insert(fresh);
}

} // namespace zv
