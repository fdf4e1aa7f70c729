#include "platform/db/KnownMatches.h"

#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"

#include <cstdint>

namespace zv {
namespace {

// Each part begins with a byte that tells its kind and length, so no two
// lists of values share a key; short keys stay within a string's own buffer.
constexpr unsigned char kLongText = 0xFF, kWholeNumber = 0x80, kFraction = 0x90;

void addText(std::string &key, std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.size() < kWholeNumber) {
        key += char(text.size());
    } else {
        const auto size = static_cast<uint32_t>(text.size());
        key += char(kLongText);
        key.append(reinterpret_cast<const char *>(&size), sizeof size);
    }
    key.append(text);
}

// Numbers equal in value key alike: 4000.00 as 4000.
void addNumber(std::string &key, const Decimal &number)
{
    const std::optional<long long> asWhole = number.asWhole();
    if (!asWhole) {
        const std::string digits = number.normalized().toString();
        key += char(kFraction);
        addText(key, digits);
        return;
    }
    auto whole = static_cast<unsigned long long>(*asWhole);
    char bytes[8];
    int used = 0;
    for (; whole != 0; whole >>= 8)
        bytes[used++] = char(whole & 0xFF);
    key += char(kWholeNumber + used);
    key.append(bytes, std::size_t(used));
}

} // namespace

KnownMatches::KnownMatches(std::string queryText) : m_text(std::move(queryText))
{
    if (auto query = parseQuery(m_text, {}))
        m_query = std::move(*query);
}

QueryStep KnownMatches::exists(const std::vector<Value> &params)
{
    return seen(params) ? QueryStep::row() : XQLEXISTS(m_text, params);
}

bool KnownMatches::seen(const std::vector<Value> &params)
{
    if (!m_query)
        return false;
    if (m_passes.empty()) {
        auto location = tablePool().resolve(m_query->table);
        m_perYear = location && location->perYear;
    }
    int year = 0;
    if (m_perYear)
        for (std::size_t i = 0; i < m_query->conditions.size(); ++i)
            if (const Value &rok = valueOf(i, params);
                m_query->conditions[i].field == "ROK" && (rok.isNumber() || rok.isText()))
                year = folderYear(rok);
    const Pass &found = pass(year);
    std::string key;
    return found.keys && keyOf(found, params, key) && found.keys->contains(key);
}

KnownMatches::Pass &KnownMatches::pass(int year)
{
    auto at = m_passes.find(year);
    if (at == m_passes.end())
        at = m_passes.emplace(year, walk(year)).first;
    return at->second;
}

// Opens the table as XQL opens it and keys every record a query could visit.
KnownMatches::Pass KnownMatches::walk(int year) const
{
    Pass pass;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    auto area = pool.open(m_query->table, year);
    if (!area) {
        pool.select(previous);
        return pass;
    }
    Table &t = *pool.table(*area);
    std::vector<int> fields;
    for (const Query::Condition &c : m_query->conditions) {
        const int field = t.fieldIndex(c.field);
        if (field < 0 && m_perYear && c.field == "ROK") {
            pass.conditions.push_back(Keyed::Folder); // the folder already chose the year
        } else if (field < 0) {
            break;
        } else if (const FieldType type = t.fields()[std::size_t(field)].type; type == FieldType::Character) {
            pass.conditions.push_back(Keyed::Text);
        } else if (type == FieldType::Numeric || type == FieldType::Float) {
            pass.conditions.push_back(Keyed::Number);
        } else {
            break;
        }
        fields.push_back(field);
    }
    if (pass.conditions.size() == m_query->conditions.size()) {
        KeySet keys;
        std::string key, previous, text, bytes, previousBytes;
        bool keyed = true; // no text field without a value (a query cannot compare it)
        // Records of one document mostly lie side by side: a record whose
        // fields hold the bytes the one before held keys alike, unmade
        // (unless null flags, kept apart from the fields, could differ).
        const bool byBytes = t.header().nullFlagsLength == 0;
        const Status s = walkTable(t, [&] {
            if (!t.showDeleted() && t.isDeleted())
                return true;
            if (byBytes) {
                bytes.clear();
                for (int field : fields)
                    if (field >= 0)
                        bytes.append(t.raw(field));
                if (bytes == previousBytes && !previous.empty())
                    return true;
                previousBytes.swap(bytes);
            }
            key.clear();
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (pass.conditions[i] == Keyed::Text && !t.isNull(fields[i])) {
                    t.getText(fields[i], text);
                    addText(key, text);
                } else if (pass.conditions[i] == Keyed::Number) {
                    addNumber(key, t.getNumber(fields[i]));
                } else if (pass.conditions[i] == Keyed::Text) {
                    keyed = false;
                }
            if (key != previous) {
                keyed = keyed && keys.insert(key);
                previous.swap(key);
            }
            return keyed;
        });
        if (s && keyed)
            pass.keys = std::move(keys);
    }
    if (Status closed = pool.close(*area); !closed)
        pass.keys.reset();
    pool.select(previous);
    return pass;
}

bool KnownMatches::keyOf(const Pass &pass, const std::vector<Value> &params, std::string &key) const
{
    for (std::size_t i = 0; i < pass.conditions.size(); ++i) {
        const Value &wanted = valueOf(i, params);
        if (pass.conditions[i] == Keyed::Text && wanted.isText())
            addText(key, wanted.asText());
        else if (pass.conditions[i] == Keyed::Number && wanted.isNumber())
            addNumber(key, wanted.asNumber());
        else if (pass.conditions[i] != Keyed::Folder)
            return false;
    }
    return true;
}

const Value &KnownMatches::valueOf(std::size_t condition, const std::vector<Value> &params) const
{
    static const Value nil;
    const Query::Condition &c = m_query->conditions[condition];
    if (c.placeholder == 0)
        return c.value;
    return std::size_t(c.placeholder) <= params.size() ? params[std::size_t(c.placeholder) - 1] : nil;
}

} // namespace zv
