#include "platform/db/sql/SqlTransfer.h"

#include "platform/db/TableWalk.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/Dictionary.h"
#include "platform/db/sql/SqlServer.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/RuntimeError.h"

#include <cctype>

namespace zv {

namespace {

struct TableFile {
    std::string basePath; // without extension
    int year = 0;         // 0 for a single table
};

bool isYearName(const std::string &name)
{
    if (name.size() != 4)
        return false;
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool fileExists(const std::string &basePath)
{
    bool exists = false;
    (void)os::resolvePath(basePath + ".dbf", exists);
    return exists;
}

// The files of a table in the data root; a root that cannot be listed is an
// error, never a table without files (sending none would empty the server's).
Result<std::vector<TableFile>> tableFiles(const ServerSchema &schema, const std::string &dataRoot)
{
    std::vector<TableFile> files;
    const std::string &name = schema.table().name;
    if (!schema.perYear()) {
        files.push_back({os::joinPath(os::joinPath(dataRoot, std::string(kSingleTableFolder)), name), 0});
        return files;
    }
    auto entries = os::listFolder(dataRoot);
    if (!entries)
        return entries.status();
    for (const auto &e : *entries)
        if (e.kind == os::EntryKind::Folder && isYearName(e.name))
            files.push_back({os::joinPath(os::joinPath(dataRoot, e.name), name), std::stoi(e.name)});
    return files;
}

// The scope of one file's rows: $1 the company, $2 the year.
std::string scopeCondition(const ServerSchema &schema)
{
    return schema.perYear() ? "\"firma_id\" = $1 AND \"rok\" = $2" : "\"firma_id\" = $1";
}

std::vector<SqlValue> scopeParams(const ServerSchema &schema, int company, int year)
{
    std::vector<SqlValue> p = {std::to_string(company)};
    if (schema.perYear())
        p.push_back(std::to_string(year));
    return p;
}

using Rows = std::vector<std::vector<SqlValue>>;

// The live records of a file, by the server's writable columns.
Result<Rows> readFile(const ServerSchema &schema, const std::string &basePath)
{
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto opened = Table::open(basePath, readOnly);
    if (!opened)
        return opened.status();
    Table &t = **opened;
    const FieldList &fields = schema.table().fields;
    Rows rows;
    try {
        const Status walked = walkTable(t, [&] {
            std::vector<SqlValue> row;
            for (size_t i = 0; i < fields.size(); ++i)
                if (schema.writable(int(i)))
                    row.push_back(toServer(fields[i], t.get(int(i))));
            rows.push_back(std::move(row));
        });
        if (!walked)
            return walked;
    } catch (const RuntimeError &e) {
        return Status::ioError(e.what());
    }
    if (Status s = t.close(); !s)
        return s;
    return rows;
}

std::string writableColumns(const ServerSchema &schema)
{
    std::string out;
    for (size_t i = 0; i < schema.table().fields.size(); ++i)
        if (schema.writable(int(i)))
            out += (out.empty() ? "" : ", ") + sqlName(schema.column(int(i)));
    return out;
}

Status replaceRows(SqlServer &server, const ServerSchema &schema, const TableFile &file, const Rows &rows)
{
    const std::vector<SqlValue> scope = scopeParams(schema, server.company(), file.year);
    const std::string columns = writableColumns(schema);
    if (auto held = server.exec("SELECT " + (columns.empty() ? std::string("1") : columns) + " FROM " +
                                    schema.name() + " WHERE " + scopeCondition(schema) + " ORDER BY \"id\"",
                                scope);
        !held)
        return held.status();
    else if (held->rows() == int(rows.size())) {
        bool same = true;
        for (int r = 0; same && r < held->rows(); ++r)
            for (int c = 0; same && c < int(rows[size_t(r)].size()); ++c)
                same = held->value(r, c) == rows[size_t(r)][size_t(c)];
        if (same)
            return Status::ok();
    }
    if (auto gone = server.exec("DELETE FROM " + schema.name() + " WHERE " + scopeCondition(schema), scope);
        !gone)
        return gone.status();

    // The rows go in batches, each value a bound parameter.
    const std::string head = "INSERT INTO " + schema.name() + " (\"firma_id\"" +
                             (schema.perYear() ? ", \"rok\"" : "") + (columns.empty() ? "" : ", " + columns) +
                             ") VALUES ";
    const size_t perRow = scope.size() + (rows.empty() ? 0 : rows.front().size());
    const size_t batch = std::max<size_t>(1, 30000 / std::max<size_t>(1, perRow));
    for (size_t first = 0; first < rows.size(); first += batch) {
        std::string sql = head;
        std::vector<SqlValue> params;
        for (size_t r = first; r < rows.size() && r < first + batch; ++r) {
            sql += r > first ? ", (" : "(";
            std::vector<SqlValue> values = scope;
            values.insert(values.end(), rows[r].begin(), rows[r].end());
            for (size_t c = 0; c < values.size(); ++c) {
                params.push_back(values[c]);
                sql += (c ? ", $" : "$") + std::to_string(params.size());
            }
            sql += ")";
        }
        if (auto done = server.exec(sql, params); !done)
            return done.status();
    }
    return Status::ok();
}

Status withTable(const std::string &name, const Status &s)
{
    return Status::ioError(name + ": " + s.message());
}

Result<const ServerSchema *> schemaOf(SqlServer &server, const std::string &name)
{
    const ServerSchema *schema = server.schema(name);
    if (!schema)
        return unknownTable(name);
    return schema;
}

Status sendTable(SqlServer &server, const std::string &name, const std::string &dataRoot)
{
    auto schema = schemaOf(server, name);
    if (!schema)
        return schema.status();
    auto files = tableFiles(**schema, dataRoot);
    if (!files)
        return withTable(name, files.status());
    if (Status s = server.prepareTable(name); !s)
        return withTable(name, s);
    for (const TableFile &file : *files) {
        if (!fileExists(file.basePath))
            continue;
        auto rows = readFile(**schema, file.basePath);
        Status s = rows ? replaceRows(server, **schema, file, *rows) : rows.status();
        if (!s)
            return withTable(name, s);
    }
    return Status::ok();
}

struct Fetched {
    const ServerSchema *schema;
    TableFile file;
    PgRows rows;
};

Status fetchTable(SqlServer &server, const std::string &name, const std::string &dataRoot,
                  std::vector<Fetched> &fetched)
{
    auto schema = schemaOf(server, name);
    if (!schema)
        return schema.status();
    std::string columns;
    for (size_t i = 0; i < (*schema)->table().fields.size(); ++i)
        columns += (i ? ", t." : "t.") + sqlName((*schema)->column(int(i)));
    auto files = tableFiles(**schema, dataRoot);
    if (!files)
        return withTable(name, files.status());
    for (const TableFile &file : *files) {
        auto rows = server.exec("SELECT " + (columns.empty() ? std::string("1") : columns) + " FROM " +
                                    (*schema)->name() + " AS t WHERE " + scopeCondition(**schema) +
                                    " ORDER BY t.\"id\"",
                                scopeParams(**schema, server.company(), file.year));
        if (!rows)
            return withTable(name, rows.status());
        if (rows->rows() == 0 && !fileExists(file.basePath))
            continue;
        fetched.push_back({*schema, file, std::move(*rows)});
    }
    return Status::ok();
}

} // namespace

Status sendTablesInTransaction(SqlServer &server, const std::vector<std::string> &names,
                               const std::string &dataRoot)
{
    for (const std::string &name : names)
        if (Status s = sendTable(server, name, dataRoot); !s)
            return s;
    return Status::ok();
}

Status sendTables(SqlServer &server, const std::vector<std::string> &names, const std::string &dataRoot)
{
    if (Status s = server.begin(); !s)
        return s;
    if (Status s = sendTablesInTransaction(server, names, dataRoot); !s) {
        server.rollback();
        return s;
    }
    return server.commit();
}

Status fetchTables(SqlServer &server, const std::vector<std::string> &names, const std::string &dataRoot)
{
    std::vector<Fetched> fetched;
    if (Status s = server.begin(true); !s)
        return s;
    for (const std::string &name : names)
        if (Status s = fetchTable(server, name, dataRoot, fetched); !s) {
            server.rollback();
            return s;
        }
    if (Status s = server.commit(); !s)
        return s;

    for (const Fetched &f : fetched) {
        const FieldList &fields = f.schema->table().fields;
        Status s = replaceTable(f.file.basePath, f.schema->table(), [&](Table &t) -> Status {
            for (int r = 0; r < f.rows.rows(); ++r) {
                if (Status a = t.append(); !a)
                    return a;
                for (size_t i = 0; i < fields.size(); ++i) {
                    auto value = fromServer(fields[i], f.rows.value(r, int(i)));
                    if (!value)
                        return value.status();
                    if (Status w = t.set(int(i), *value); !w)
                        return w;
                }
            }
            return t.flush();
        });
        if (!s)
            return withTable(f.schema->table().name, s);
    }
    return Status::ok();
}

} // namespace zv
