#include "platform/db/ValueIndex.h"

#include "platform/db/Table.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Value.h"

#include <algorithm>
#include <functional>

namespace zv {

namespace {

// The value a query compares, as text: a number without trailing zeros.
std::string numberText(const Decimal &value)
{
    return value.normalized().toString();
}

std::string withoutPadding(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

uint64_t hashParts(const std::vector<std::string> &parts)
{
    std::string joined;
    for (const std::string &p : parts) {
        joined += p;
        joined += '\x1f';
    }
    return std::hash<std::string>{}(joined);
}

} // namespace

bool ValueIndex::indexable(const dbf::Header &header, const std::vector<int> &fields)
{
    if (header.nullFlagsLength != 0 || fields.empty())
        return false;
    for (int f : fields) {
        FieldType type = header.fields[size_t(f)].type;
        if (type != FieldType::Character && type != FieldType::Numeric && type != FieldType::Float)
            return false;
    }
    return true;
}

ValueIndex::ValueIndex(const dbf::Header &header, std::vector<int> fields) : m_codePage(header.codePage)
{
    for (int f : fields) {
        const FieldDef &def = header.fields[size_t(f)];
        m_parts.push_back(
            {header.offsets[size_t(f)], def.length, def.decimals, def.type != FieldType::Character});
    }
}

uint64_t ValueIndex::hashOf(const uint8_t *record) const
{
    std::vector<std::string> parts;
    for (const Part &p : m_parts) {
        const uint8_t *slot = record + p.offset;
        if (p.number) {
            Decimal value;
            if (!dbf::hasValue(dbf::readNumeric(slot, p.length, p.decimals, value)))
                value = Decimal();
            parts.push_back(numberText(value));
        } else {
            parts.push_back(withoutPadding(decode(
                std::string_view(reinterpret_cast<const char *>(slot), size_t(p.length)), m_codePage)));
        }
    }
    return hashParts(parts);
}

void ValueIndex::clear()
{
    built = false;
    m_hashes.clear();
    m_records.clear();
}

void ValueIndex::insert(uint64_t hash, uint32_t recno)
{
    std::vector<uint32_t> &records = m_records[hash];
    records.insert(std::upper_bound(records.begin(), records.end(), recno), recno);
}

Status ValueIndex::build(Table &table)
{
    clear();
    const uint32_t count = table.recordCount();
    m_hashes.reserve(count);
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = table.recordBytes(r);
        if (!rec) {
            clear();
            return rec.status();
        }
        m_hashes.push_back(hashOf(*rec));
        m_records[m_hashes.back()].push_back(r);
    }
    built = true;
    return Status::ok();
}

void ValueIndex::update(uint32_t recno, const uint8_t *record)
{
    if (!built)
        return;
    const uint64_t fresh = hashOf(record);
    if (recno <= m_hashes.size()) {
        uint64_t &old = m_hashes[recno - 1];
        if (old == fresh)
            return;
        std::vector<uint32_t> &records = m_records[old];
        records.erase(std::lower_bound(records.begin(), records.end(), recno));
        if (records.empty())
            m_records.erase(old);
        old = fresh;
    } else if (recno == m_hashes.size() + 1) {
        m_hashes.push_back(fresh);
    } else {
        clear(); // records we never saw: built again on next use
        return;
    }
    insert(fresh, recno);
}

std::optional<std::vector<uint32_t>> ValueIndex::lookup(const std::vector<Value> &values) const
{
    std::vector<std::string> parts;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const Value &v = values[i];
        if (m_parts[i].number) {
            std::optional<Decimal> n;
            if (v.isNumber())
                n = v.asNumber();
            else if (v.isText())
                n = Decimal::parse(v.asText());
            else
                return std::nullopt;
            if (!n)
                return std::vector<uint32_t>{}; // no number: no record holds it
            parts.push_back(numberText(*n));
        } else {
            if (!v.isText())
                return std::nullopt;
            parts.push_back(withoutPadding(v.asText()));
        }
    }
    auto it = m_records.find(hashParts(parts));
    if (it == m_records.end())
        return std::vector<uint32_t>{};
    return it->second;
}

} // namespace zv
