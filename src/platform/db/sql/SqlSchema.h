// How the server holds a catalogue table: the column ID (the row's identity,
// numbered by the server), FIRMA_ID (the company the row belongs to) and, for
// a per-year table, ROK (the accounting year), then the table's own fields.
// A field the catalogue names ID or, in a per-year table, ROK is that very
// column. Names are the catalogue's in lower case.
//
//   field type     server column
//   C(n)           varchar(n)
//   N(l,d), F      numeric(l,d)
//   D              date (an empty date is NULL)
//   L              boolean
//   M              text
#pragma once

#include "platform/db/catalog/TableDef.h"
#include "platform/db/sql/PgConnection.h"
#include "platform/runtime/Value.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The server's name of a catalogue table or field: the name in lower case.
std::string serverName(std::string_view catalogueName);

class ServerSchema {
public:
    explicit ServerSchema(const TableDef &table);

    const TableDef &table() const { return *m_table; }
    // The table's name as statements write it.
    std::string name() const { return sqlName(m_table->name); }
    bool perYear() const { return m_table->kind == TableKind::PerYear; }

    // Every server column, lower case, in creation order.
    const std::vector<std::string> &columns() const { return m_columns; }
    bool hasColumn(std::string_view column) const;
    // The column of a catalogue field.
    std::string column(int field) const;
    // Fields a row's UPDATE or INSERT writes: all but the identity and the
    // year of a per-year table, which the server and the scope decide.
    bool writable(int field) const;
    int idField() const { return m_idField; }
    int yearField() const { return m_yearField; }

    std::string createStatement() const;
    // ALTER TABLE statements for the columns `existing` lacks (never drops one).
    std::vector<std::string> addMissingColumns(const std::set<std::string> &existing) const;
    // The index that finds one company's (and year's) rows.
    std::string scopeIndexStatement() const;

private:
    const TableDef *m_table;
    std::vector<std::string> m_columns;
    std::vector<std::string> m_types; // beside m_columns
    int m_idField = -1;
    int m_yearField = -1;
};

// A value as the server takes it: text as it is, a number in digits, a date
// as YYYY-MM-DD (the empty date NULL), a logical as t or f, NIL as NULL.
SqlValue toServer(const Value &value);
// A field's value as the server takes it, and back.
SqlValue toServer(const FieldDef &field, const Value &value);
// NULL gives the field's empty value.
Result<Value> fromServer(const FieldDef &field, const SqlValue &text);

} // namespace zv
