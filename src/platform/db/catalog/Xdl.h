// The data dictionary's calls under the names the program uses, working on
// the current session: its global variables KatalogKorzenia (data root) and
// RokKsiegowy (working year), its registry of tables to create on first use,
// and its table pool.
#pragma once

#include "platform/db/catalog/Dictionary.h"
#include "platform/db/catalog/TableDef.h"
#include "platform/runtime/Value.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

class TablePool;

// Points the pool's resolver at the catalogue and the session's globals, so
// that OTWORZZBIOR("FIRMA") opens "<KatalogKorzenia>/<RokKsiegowy>/FIRMA".
// The start sequence calls it once the globals exist.
void installDictionary(TablePool &pool, Flavor flavor = Flavor::DBase);

// The table descriptors, in catalogue order (name, isSingleTable(), isTemporaryTable()).
const std::vector<TableDef> &XDLTABLES();

// The descriptor of a catalogue name; with `byFile` the argument may be a
// file name or path ("2024/FIRMA.DBF"). Null when there is none.
const TableDef *XDLTABLE(std::string_view name, bool byFile = false);

// The built-in rows of a table: each a list of {field name, value} pairs, the
// values typed by their fields (numbers as Decimal, dates as Date, logicals
// as bool, texts as text). Empty for an unknown table.
using DataValueRow = std::vector<std::pair<std::string, Value>>;
std::vector<DataValueRow> XDLDATA(std::string_view name);

// Creates the table at a path without extension ("\" or "/" between folders)
// when its file is missing; an existing table keeps its rows.
Status XDLCREATE(std::string_view path, const TableDef &table, Flavor flavor = Flavor::DBase);

// Checks that the table at that path opens with every index order of the
// catalogue. Orders live in memory, so nothing else is built; the flags the
// database run passes (first pass, quiet, ...) change nothing.
Status XDLCREATEINDEXES(std::string_view path, const TableDef &table);

// Registers a table for creation on first use: a catalogue name (the single
// table, or the working year's per-year table) or a path without extension.
Status XDLREGISTERCREATELAZY(std::string_view nameOrPath);
// Forgets every registration.
void XDLRESETLAZY();
// Makes sure the table at that path exists before data are written to it
// (year creation): created now when its file is missing.
Status XDLCREATELAZY(std::string_view path, const TableDef &table);

// Brings a table (by catalogue name or by path) to the catalogue's structure
// (Dictionary.h, updateStructure). A path whose base name is no catalogue
// table is NotFound. `finishCutAppends`: StructureUpdateOptions.
Result<StructureUpdateResult> XDLSTRUCTUREUPDATE(std::string_view nameOrPath, bool createMissing = true,
                                                 bool finishCutAppends = false);

// The same for several tables at once (updateStructures), results in the
// order of `namesOrPaths`.
std::vector<Result<StructureUpdateResult>> XDLSTRUCTUREUPDATES(const std::vector<std::string> &namesOrPaths,
                                                               bool createMissing = true,
                                                               bool finishCutAppends = false);

// Whether a table is kept on the SQL server: XDLISSQLTABLE in
// platform/db/sql/SqlManager.h. TableDef::sql says which tables may be.

} // namespace zv
