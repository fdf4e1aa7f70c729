// The data dictionary's work on files: creating a catalogue table, checking
// its index keys, bringing an existing file to the catalogue's structure, and
// finishing or undoing a structure update that a crash cut short. Also the
// resolver through which the table pool turns catalogue names into files.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/catalog/LazyTables.h"
#include "platform/db/catalog/TableDef.h"
#include "platform/runtime/Status.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Creates the table whose path without extension is `basePath` when its data
// file is missing (the folder is created too); an existing table keeps its
// rows and its layout. A table whose content is its built-in rows gets them.
Status createTable(std::string_view basePath, const TableDef &table, Flavor flavor = Flavor::DBase);

// Opens the table with the catalogue's index orders, which checks that every
// key compiles against the file's fields. Orders live in memory (index files
// are not kept), so nothing is written.
Status createIndexes(std::string_view basePath, const TableDef &table);

struct StructureUpdateResult {
    bool rewritten = false;              // the files were replaced
    std::vector<std::string> keptFields; // fields the catalogue dropped, kept because they hold data
    // Found after the counted records (an append cut short by a crash or a
    // power cut, between its records and their count): with
    // finishCutAppends the update finishes the append, counting them as the
    // repair does (recordsCounted); the others (all of them without it, or
    // those naming memos the memo file lacks) stay uncounted, a read of the
    // table does not show them and appends are refused until a repair.
    uint32_t recordsCounted = 0;
    uint32_t uncountedRecords = 0;
    uint64_t cutRecordBytes = 0;
    // Bytes after the records that hold something and are no whole record
    // (a record cut short, another program's data): kept for the repair,
    // and no append writes over them until it has dealt with them.
    uint64_t bytesLeft = 0;
    // Records holding what no writer leaves (Table::damagedRecords), named
    // and left as they are.
    std::vector<std::string> damagedRecords;
};

struct StructureUpdateOptions {
    bool createMissing = true; // create the table when its data file is missing
    // Count whole records found after the count (the caller is finishing
    // the run that appended them, and tells what was counted).
    bool finishCutAppends = false;
    int stopSwapAfterSteps = -1; // test seam: simulate a crash inside the swap (see FileSwap)
};

// Brings the table at `basePath` to the catalogue's structure without losing a
// record or a value:
//   1. an interrupted earlier update is finished or undone first;
//   2. when the fields already match (names, types, widths, decimals, in
//      order; fields kept for their data may follow), nothing is written;
//   3. otherwise every record is carried into new data and memo files written
//      beside the old ones ("<name>-new"), deleted flags included: a field
//      the catalogue keeps takes the old value converted (FieldValue.h), a
//      new field starts blank, and a field the catalogue dropped is left out
//      when it is empty in every record and kept at the end otherwise;
//   4. the new files are read back and compared value by value with the old;
//   5. the old files are replaced by the new through a swap journal.
// Any failure before step 5 removes the new files and leaves the old ones as
// they were; the error names the file and, for a value, the field and record.
// A table whose content is its built-in rows is rewritten from them whenever
// its records differ.
Result<StructureUpdateResult> updateStructure(std::string_view basePath, const TableDef &table,
                                              const StructureUpdateOptions &options = {});

// The structure updates of several tables, each as updateStructure() makes
// it, run side by side: their files lie apart, so the disk takes their writes
// and syncs together, which is most of the time such a run takes. The results
// come in the order of `tables`; a table named twice is updated once.
struct TableToUpdate {
    std::string basePath;
    const TableDef *table;
};
std::vector<Result<StructureUpdateResult>> updateStructures(const std::vector<TableToUpdate> &tables,
                                                            const StructureUpdateOptions &options = {});

// Writes the table at `basePath` anew: `fill` puts the records into a fresh
// table of the catalogue's fields written beside the old files
// ("<name>-new"), which then replaces them through the same swap journal as
// the structure update. The old files stay as they were when `fill` or any
// write fails; a missing table is simply made. The old table must not be
// open anywhere (it is opened exclusively first).
using TableFiller = std::function<Status(Table &)>;
Status replaceTable(std::string_view basePath, const TableDef &table, const TableFiller &fill);

// Finishes or undoes a structure update of the table at `basePath` that was
// cut short. Cheap when there is nothing to do (one file test).
Status recoverTable(std::string_view basePath);

// While one lives, the resolver looks for an unfinished structure update of
// each table once, not at every opening: for a walk that opens the same few
// tables once per document. A structure update or table replacement of this
// process, which may leave one behind when it fails, makes every table be
// looked at again.
class RecoveryCheckedOnce {
public:
    RecoveryCheckedOnce();
    ~RecoveryCheckedOnce();
    RecoveryCheckedOnce(const RecoveryCheckedOnce &) = delete;
    RecoveryCheckedOnce &operator=(const RecoveryCheckedOnce &) = delete;
};

// What the resolver needs of the session.
struct DictionaryContext {
    std::function<std::string()> dataRoot; // KatalogKorzenia
    std::function<int()> currentYear;      // RokKsiegowy
    LazyTables *lazy = nullptr;            // tables to create on first use
    // Whether the rows of the named table are kept on a server (its files
    // only a local copy); null: none is.
    std::function<bool(std::string_view name)> keptOnServer;
    Flavor flavor = Flavor::DBase; // engine of new tables
};

// The table pool's resolver: a catalogue name (or a path whose base name is a
// catalogue table) becomes its file, with its index orders. Before answering
// it finishes an interrupted structure update of that table and creates a
// table registered for creation on first use whose file is missing (a
// per-year table kept in files only while its year's folder is there: a
// removed year is not brought back).
TableResolver makeTableResolver(DictionaryContext context);

} // namespace zv
