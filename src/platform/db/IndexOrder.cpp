#include "platform/db/IndexOrder.h"

#include "platform/db/Table.h"

#include <algorithm>
#include <cstring>

namespace zv {

IndexData::Entry IndexData::makeEntry(const uint8_t *key, int length, uint32_t recno)
{
    Entry e{{0, 0, 0}, recno};
    int n = std::min(length, 8 * kInlineWords);
    for (int i = 0; i < n; ++i)
        e.prefix[i / 8] |= uint64_t(key[i]) << (56 - 8 * (i % 8));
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

void IndexOrder::sortEntries(const IndexData &data, std::vector<IndexData::Entry> &entries)
{
    std::sort(entries.begin(), entries.end(),
              [&data](const IndexData::Entry &a, const IndexData::Entry &b) { return data.less(a, b); });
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
    uint32_t count = table.recordCount();
    int len = keyLength();
    keys.assign(size_t(count) * size_t(len), 0);
    blocks.clear();
    fences.clear();
    std::vector<Entry> sorted(count);
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = table.recordBytes(r);
        if (!rec) {
            clear();
            return rec.status();
        }
        uint8_t *k = keys.data() + size_t(r - 1) * size_t(len);
        expr.evaluate(*rec, k);
        sorted[r - 1] = makeEntry(k, len, r);
    }
    IndexOrder::sortEntries(*this, sorted);
    for (size_t from = 0; from < sorted.size(); from += kBlockEntries) {
        auto to = sorted.begin() + long(std::min(sorted.size(), from + kBlockEntries));
        blocks.emplace_back(sorted.begin() + long(from), to);
        fences.push_back(blocks.back().back());
    }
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
    const std::vector<Entry> &block = blocks[b];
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
    std::vector<Entry> &block = blocks[b];
    auto it = std::lower_bound(block.begin(), block.end(), e,
                               [this](const Entry &x, const Entry &y) { return less(x, y); });
    block.insert(it, e);
    fences[b] = block.back();
    if (block.size() >= 2 * kBlockEntries) {
        std::vector<Entry> upper(block.begin() + long(kBlockEntries), block.end());
        block.resize(kBlockEntries);
        fences[b] = block.back();
        fences.insert(fences.begin() + long(b) + 1, upper.back());
        blocks.insert(blocks.begin() + long(b) + 1, std::move(upper));
    }
}

void IndexData::erase(Position p)
{
    std::vector<Entry> &block = blocks[p.block];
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
