// In-memory index of the records by the values of a few fields, for lookups
// by equality (the queries' "FIELD = value"): each record's values, as a
// query compares them, hashed into one number. A text field counts as its
// text without the padding blanks, a number field as its number (any
// spelling of one number is one value; no number reads as zero). A hash
// may bring records whose values differ (the caller checks each record),
// never miss one that holds them. Built on first use, kept right by our own
// writes like the orders (IndexOrder.h), dropped when another process writes.
#pragma once

#include "platform/db/DbfFormat.h"
#include "platform/runtime/Status.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zv {

class Table;
class Value;

struct ValueIndex {
    // Whether lookups by these fields of this layout can be indexed: text
    // and number fields of a table without null flags.
    static bool indexable(const dbf::Header &header, const std::vector<int> &fields);

    ValueIndex(const dbf::Header &header, std::vector<int> fields);

    bool built = false;
    uint32_t recordCount() const { return uint32_t(m_hashes.size()); }
    // Builds from the records as they are now.
    Status build(Table &table);
    void clear();
    // Our own write changed (or appended, when recno is past the end) a record.
    void update(uint32_t recno, const uint8_t *record);
    // The records (ascending numbers, deleted ones too) whose values may be
    // the given ones: a text for a text field, a number (or a text) for a
    // number field. Nothing when another kind of value is asked for.
    std::optional<std::vector<uint32_t>> lookup(const std::vector<Value> &values) const;

private:
    uint64_t hashOf(const uint8_t *record) const;
    void insert(uint64_t hash, uint32_t recno);

    struct Part {
        uint32_t offset;
        int length;
        int decimals;
        bool number;
    };
    std::vector<Part> m_parts;
    CodePage m_codePage;
    std::vector<uint64_t> m_hashes;                                // record n at n - 1
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_records; // ascending
};

} // namespace zv
