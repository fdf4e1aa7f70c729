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

void IndexOrder::sortEntries(IndexData &data)
{
    std::sort(data.order.begin(), data.order.end(),
              [&data](const IndexData::Entry &a, const IndexData::Entry &b) { return data.less(a, b); });
}

Status IndexData::build(Table &table)
{
    uint32_t count = table.recordCount();
    int len = keyLength();
    keys.assign(size_t(count) * size_t(len), 0);
    order.resize(count);
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = table.recordBytes(r);
        if (!rec) {
            built = false;
            keys.clear();
            order.clear();
            return rec.status();
        }
        uint8_t *k = keys.data() + size_t(r - 1) * size_t(len);
        expr.evaluate(*rec, k);
        order[r - 1] = makeEntry(k, len, r);
    }
    IndexOrder::sortEntries(*this);
    built = true;
    return Status::ok();
}

size_t IndexData::positionOf(uint32_t recno) const
{
    Entry probe = makeEntry(keyOf(recno), keyLength(), recno);
    auto it = std::lower_bound(order.begin(), order.end(), probe,
                               [this](const Entry &a, const Entry &b) { return less(a, b); });
    return size_t(it - order.begin());
}

size_t IndexData::lowerBound(const uint8_t *key, size_t length) const
{
    size_t n = std::min(length, size_t(keyLength()));
    auto it = std::lower_bound(order.begin(), order.end(), key, [&](const Entry &e, const uint8_t *k) {
        return std::memcmp(keyOf(e.recno), k, n) < 0;
    });
    return size_t(it - order.begin());
}

void IndexData::update(uint32_t recno, const uint8_t *record)
{
    if (!built)
        return;
    int len = keyLength();
    std::vector<uint8_t> fresh(static_cast<size_t>(len));
    expr.evaluate(record, fresh.data());
    size_t known = keys.size() / size_t(len);
    if (recno <= known) {
        if (std::memcmp(keyOf(recno), fresh.data(), size_t(len)) == 0)
            return;
        size_t pos = positionOf(recno);
        if (pos < order.size() && order[pos].recno == recno)
            order.erase(order.begin() + long(pos));
    } else {
        if (recno != known + 1) {
            // A gap means records we never saw: rebuild on next use.
            built = false;
            keys.clear();
            order.clear();
            return;
        }
        keys.resize(keys.size() + size_t(len));
    }
    std::memcpy(keys.data() + size_t(recno - 1) * size_t(len), fresh.data(), size_t(len));
    Entry e = makeEntry(fresh.data(), len, recno);
    auto it = std::lower_bound(order.begin(), order.end(), e,
                               [this](const Entry &a, const Entry &b) { return less(a, b); });
    order.insert(it, e);
}

} // namespace zv
