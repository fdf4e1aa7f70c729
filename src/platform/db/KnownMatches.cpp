#include "platform/db/KnownMatches.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"

#include <cstdint>

namespace zv {
namespace {

// Parts stand apart by their lengths, so no two lists of values share a key.
void addPart(std::string &key, std::string_view part)
{
    const auto size = static_cast<uint32_t>(part.size());
    key.append(reinterpret_cast<const char *>(&size), sizeof size);
    key.append(part);
}

// Numbers equal in value key alike: 4000.00 as 4000.
void addNumber(std::string &key, const Decimal &number)
{
    std::string digits = number.toString();
    if (digits.find('.') != std::string::npos) {
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    addPart(key, digits);
}

void addText(std::string &key, std::string_view text)
{
    addPart(key, text::trimRight(text));
}

} // namespace

KnownMatches::KnownMatches(std::string queryText) : m_text(std::move(queryText))
{
    if (auto query = parseQuery(m_text, {}))
        m_query = std::move(*query);
}

bool KnownMatches::exists(const std::vector<Value> &params)
{
    return seen(params) || XQLEXISTS(m_text, params);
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
        std::unordered_set<std::string> keys;
        std::string key;
        Status s = t.goTop();
        for (; s && !t.eof(); s = t.skip()) {
            if (!t.showDeleted() && t.isDeleted())
                continue;
            key.clear();
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (pass.conditions[i] == Keyed::Text)
                    addText(key, t.get(fields[i]).asText());
                else if (pass.conditions[i] == Keyed::Number)
                    addNumber(key, t.getNumber(fields[i]));
            keys.insert(key);
        }
        if (s)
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
