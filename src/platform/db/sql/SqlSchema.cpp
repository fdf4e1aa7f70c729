#include "platform/db/sql/SqlSchema.h"

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"

#include <algorithm>
#include <cctype>

namespace zv {

std::string serverName(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

std::string columnType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Character: return "varchar(" + std::to_string(std::max(f.length, 1)) + ")";
    case FieldType::Numeric:
    case FieldType::Float:
        return "numeric(" + std::to_string(std::max(f.length, 1)) + "," + std::to_string(f.decimals) + ")";
    case FieldType::Integer: return "integer";
    case FieldType::Currency: return "numeric(19,4)";
    case FieldType::Binary: return "double precision";
    case FieldType::Date: return "date";
    case FieldType::DateTime: return "timestamp";
    case FieldType::Logical: return "boolean";
    case FieldType::Varchar: return "varchar(" + std::to_string(std::max(f.length, 1)) + ")";
    // The other programs' memo kinds: the program's own layouts have none.
    case FieldType::Memo:
    case FieldType::Varbinary:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: return "text";
    }
    return "text";
}

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

ServerSchema::ServerSchema(const TableDef &table) : m_table(&table)
{
    m_columns = {"id", "firma_id"};
    m_types = {"bigserial primary key", "integer"};
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const std::string name = serverName(table.fields[i].name);
        if (name == "id")
            m_idField = int(i);
        else if (name == "rok" && perYear())
            m_yearField = int(i);
    }
    if (perYear()) {
        m_columns.push_back("rok");
        m_types.push_back("integer");
    }
    for (size_t i = 0; i < table.fields.size(); ++i) {
        if (int(i) == m_idField || int(i) == m_yearField || serverName(table.fields[i].name) == "firma_id")
            continue;
        m_columns.push_back(serverName(table.fields[i].name));
        m_types.push_back(columnType(table.fields[i]));
    }
}

bool ServerSchema::hasColumn(std::string_view column) const
{
    return std::find(m_columns.begin(), m_columns.end(), serverName(column)) != m_columns.end();
}

std::string ServerSchema::column(int field) const
{
    return serverName(m_table->fields[size_t(field)].name);
}

bool ServerSchema::writable(int field) const
{
    return field != m_idField && field != m_yearField && column(field) != "firma_id";
}

std::string ServerSchema::createStatement() const
{
    std::string sql = "CREATE TABLE IF NOT EXISTS " + name() + " (";
    for (size_t i = 0; i < m_columns.size(); ++i)
        sql += (i ? ", " : "") + sqlName(m_columns[i]) + " " + m_types[i];
    return sql + ")";
}

std::vector<std::string> ServerSchema::addMissingColumns(const std::set<std::string> &existing) const
{
    std::vector<std::string> out;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (!existing.count(m_columns[i]))
            out.push_back("ALTER TABLE " + name() + " ADD COLUMN " + sqlName(m_columns[i]) + " " +
                          (i == 0 ? std::string("bigserial") : m_types[i]));
    return out;
}

std::string ServerSchema::scopeIndexStatement() const
{
    return "CREATE INDEX IF NOT EXISTS " + sqlName(m_table->name + "_zakres") + " ON " + name() + " (" +
           sqlName("firma_id") + (perYear() ? ", " + sqlName("rok") : std::string()) + ")";
}

SqlValue toServer(const Value &value)
{
    switch (value.kind()) {
    case ValueKind::Text: return value.asText();
    case ValueKind::Number: return value.asNumber().toString();
    case ValueKind::Logical: return std::string(value.asLogical() ? "t" : "f");
    case ValueKind::Date: {
        if (value.asDate().isEmpty())
            return std::nullopt;
        const std::string d = value.asDate().toStored();
        return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
    }
    default: return std::nullopt;
    }
}

SqlValue toServer(const FieldDef &field, const Value &value)
{
    // A fixed-width text goes without the blanks that pad it.
    if (value.isText() && field.type != FieldType::Memo)
        return trimRight(value.asText());
    return toServer(value);
}

Result<Value> fromServer(const FieldDef &field, const SqlValue &text)
{
    switch (field.type) {
    case FieldType::Character:
    case FieldType::Varchar:
    case FieldType::Memo:
    case FieldType::Varbinary:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: return Value(text.value_or(std::string()));
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Binary: {
        if (!text)
            return Value(Decimal());
        auto d = Decimal::parse(*text);
        if (!d)
            return Status::invalidArgument(field.name + ": serwer SQL zwrócił \"" + *text +
                                           "\" zamiast liczby");
        return Value(*d);
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        if (!text || text->size() < 10)
            return Value(Date());
        std::string stored = text->substr(0, 4) + text->substr(5, 2) + text->substr(8, 2);
        auto d = Date::fromStored(stored);
        if (!d)
            return Status::invalidArgument(field.name + ": serwer SQL zwrócił \"" + *text +
                                           "\" zamiast daty");
        return Value(*d);
    }
    case FieldType::Logical: return Value(text && (*text == "t" || *text == "true"));
    }
    return Value();
}

} // namespace zv
