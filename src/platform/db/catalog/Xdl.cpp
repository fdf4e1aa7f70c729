#include "platform/db/catalog/Xdl.h"

#include "platform/db/TablePool.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/db/catalog/LazyTables.h"
#include "platform/runtime/Session.h"

#include <algorithm>
#include <optional>

namespace zv {

namespace {

std::string dataRoot()
{
    const Value *root = globals().find("KatalogKorzenia");
    return root && root->isText() ? root->asText() : std::string();
}

int workingYear()
{
    const Value *year = globals().find("RokKsiegowy");
    return year && year->isNumber() ? static_cast<int>(year->asNumber().toInteger()) : 0;
}

std::string slashed(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

Value typedValue(const FieldDef *field, const std::string &text)
{
    if (!field || text.empty())
        return field && (field->type == FieldType::Character || field->type == FieldType::Memo) ? Value(text)
                                                                                                : Value();
    switch (field->type) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Binary:
    case FieldType::Currency:
        if (auto d = Decimal::parse(text))
            return Value(*d);
        return Value();
    case FieldType::Date:
    case FieldType::DateTime:
        if (auto d = Date::fromStored(text))
            return Value(*d);
        return Value();
    case FieldType::Logical: return Value(text == "T");
    case FieldType::Character:
    case FieldType::Memo:
    case FieldType::Varchar:
    case FieldType::Varbinary:
    case FieldType::Blob:
    case FieldType::General:
    case FieldType::Picture: return Value(text);
    }
    return Value(text);
}

} // namespace

void installDictionary(TablePool &pool, Flavor flavor)
{
    DictionaryContext context;
    context.dataRoot = dataRoot;
    context.currentYear = workingYear;
    context.lazy = &session().component<LazyTables>();
    context.keptOnServer = [&pool](std::string_view name) {
        const TableServer *server = pool.server();
        return server && server->keeps(name);
    };
    context.flavor = flavor;
    pool.setResolver(makeTableResolver(std::move(context)));
}

const std::vector<TableDef> &XDLTABLES()
{
    return catalogTables();
}

const TableDef *XDLTABLE(std::string_view name, bool byFile)
{
    return byFile ? findTableForFile(slashed(name)) : findTable(name);
}

std::vector<DataValueRow> XDLDATA(std::string_view name)
{
    std::vector<DataValueRow> rows;
    const TableDef *table = findTable(name);
    if (!table)
        return rows;
    for (const DataRow &row : table->rows) {
        DataValueRow out;
        for (const DataPair &pair : row)
            out.emplace_back(pair.field, typedValue(table->field(pair.field), pair.value));
        rows.push_back(std::move(out));
    }
    return rows;
}

Status XDLCREATE(std::string_view path, const TableDef &table, Flavor flavor)
{
    return createTable(slashed(path), table, flavor);
}

Status XDLCREATEINDEXES(std::string_view path, const TableDef &table)
{
    return createIndexes(slashed(path), table);
}

Status XDLREGISTERCREATELAZY(std::string_view nameOrPath)
{
    auto resolved = resolveTable(nameOrPath, dataRoot(), workingYear());
    if (!resolved)
        return resolved.status();
    if (!resolved->table)
        return unknownTable(nameOrPath);
    session().component<LazyTables>().add(resolved->basePath.string(), *resolved->table);
    return Status::ok();
}

void XDLRESETLAZY()
{
    session().component<LazyTables>().reset();
}

Status XDLCREATELAZY(std::string_view path, const TableDef &table)
{
    const std::string base = slashed(path);
    session().component<LazyTables>().remove(base);
    return createTable(base, table);
}

Result<StructureUpdateResult> XDLSTRUCTUREUPDATE(std::string_view nameOrPath, bool createMissing,
                                                 bool finishCutAppends)
{
    return XDLSTRUCTUREUPDATES({std::string(nameOrPath)}, createMissing, finishCutAppends).front();
}

std::vector<Result<StructureUpdateResult>> XDLSTRUCTUREUPDATES(const std::vector<std::string> &namesOrPaths,
                                                               bool createMissing, bool finishCutAppends)
{
    // Names are resolved here, against the session; the updates themselves
    // touch only their files.
    std::vector<std::optional<Status>> unresolved(namesOrPaths.size());
    std::vector<TableToUpdate> found;
    for (std::size_t i = 0; i < namesOrPaths.size(); ++i) {
        auto resolved = resolveTable(namesOrPaths[i], dataRoot(), workingYear());
        if (!resolved)
            unresolved[i] = resolved.status();
        else if (!resolved->table)
            unresolved[i] = unknownTable(namesOrPaths[i]);
        else
            found.push_back({resolved->basePath.string(), resolved->table});
    }
    StructureUpdateOptions options;
    options.createMissing = createMissing;
    options.finishCutAppends = finishCutAppends;
    std::vector<Result<StructureUpdateResult>> updated = updateStructures(found, options);
    std::vector<Result<StructureUpdateResult>> results;
    std::size_t next = 0;
    for (const std::optional<Status> &failed : unresolved)
        results.push_back(failed ? Result<StructureUpdateResult>(*failed) : std::move(updated[next++]));
    return results;
}

} // namespace zv
