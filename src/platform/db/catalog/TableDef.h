// One table of the data dictionary: where its file lives, its fields, its
// index keys and the reference rows the program ships with it.
#pragma once

#include "platform/db/FieldDef.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Where a table's file lives under a company's data root.
enum class TableKind {
    Single,  // one file for all years, in "<root>/Tabele"
    PerYear, // one file per accounting year, in "<root>/<year>"
};

// What a table's rows are.
enum class ContentKind {
    Company, // the company's own data; built-in rows, if any, are merged in by the database run
    BuiltIn, // exactly the built-in rows: written at creation and renewed by the structure update
};

// One index order. The key is an expression over the fields in the small
// language the index builder understands: field names, "+", STR(field, width),
// DTOS(field) and UPPER(field). Orders are numbered from 1 in list order.
struct IndexDef {
    std::string tag; // up to 10 characters, unique within the table
    std::string key;
};

// A value of a built-in row, held in the field's stored text form: numbers as
// plain decimals ("3554.93", "-1"), dates as YYYYMMDD, logicals as "T"/"F",
// texts as they are (UTF-8). The field's catalogue type says which it is.
struct DataPair {
    std::string field;
    std::string value;
};
using DataRow = std::vector<DataPair>;

struct TableDef {
    std::string name;       // catalogue name, upper case, the file's base name
    std::string_view about; // what the table holds, for people
    TableKind kind = TableKind::Single;
    ContentKind content = ContentKind::Company;
    bool temporary = false;    // never created, indexed or updated by the database run
    bool sql = false;          // kept on the SQL server when one is configured
    bool monthFolders = false; // also kept in the year's month folders "ST-01" .. "ST-12"
    FieldList fields;
    std::vector<IndexDef> indexes;
    std::vector<DataRow> rows; // built-in reference rows, in the order they are applied

    bool isSingleTable() const { return kind == TableKind::Single; }
    bool isTemporaryTable() const { return temporary; }
    // The field of that name (any letter case), or null.
    const FieldDef *field(std::string_view fieldName) const;
};

} // namespace zv
