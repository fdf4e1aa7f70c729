// The data dictionary: every table the program knows, in catalogue order,
// and where each table's file lives under a company's data root.
//
// Lookups by name ignore letter case ("firma" finds FIRMA). The catalogue is
// built once, on first use, and never changes afterwards.
#pragma once

#include "platform/db/catalog/TableDef.h"
#include "platform/runtime/Status.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace zv {

// Every table, in catalogue order (the order the database run walks them).
const std::vector<TableDef> &catalogTables();

// The table of that catalogue name, or null.
const TableDef *findTable(std::string_view name);

// The table a data file belongs to, judged by its base name: "2024/firma.dbf"
// and "FIRMA" both give FIRMA. Null when no table has that name.
const TableDef *findTableForFile(const std::filesystem::path &file);

// The built-in reference rows of a table; empty for an unknown name.
const std::vector<DataRow> &builtInRows(std::string_view name);

// The folder of the single tables under a data root.
inline constexpr std::string_view kSingleTableFolder = "Tabele";

// The folder that holds `table` for accounting `year`: <root>/Tabele for a
// single table, <root>/<year> for a per-year table.
std::filesystem::path tableFolder(const std::filesystem::path &dataRoot, const TableDef &table, int year);

// The table's file path without extension: tableFolder()/<NAME>. The table
// layer adds the data and memo extensions of its engine.
std::filesystem::path tableBasePath(const std::filesystem::path &dataRoot, const TableDef &table, int year);

// What a name given to the table layer stands for.
struct ResolvedTable {
    std::filesystem::path basePath;  // without extension
    const TableDef *table = nullptr; // null for a path whose base name is no catalogue table
};

// Resolves what the table layer is asked to open: a catalogue name ("FIRMA":
// the table of the working `year`) or a path without extension, with "\" or
// "/" between folders ("C:\Dane\2023\FIRMA" style paths of another year).
// An unknown bare name is NotFound; an empty text is InvalidArgument.
Result<ResolvedTable> resolveTable(std::string_view nameOrPath, const std::filesystem::path &dataRoot,
                                   int year);

// The NotFound of a name no catalogue table has, in the user's words.
Status unknownTable(std::string_view name);

} // namespace zv
