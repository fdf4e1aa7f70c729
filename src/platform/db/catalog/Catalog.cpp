#include "platform/db/catalog/Catalog.h"

#include "platform/db/catalog/CatalogParts.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zv {

namespace {

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::vector<TableDef> buildCatalog()
{
    std::vector<TableDef> tables;
    catalog_parts::addCompanyTables(tables);
    catalog_parts::addReferenceTables(tables);
    catalog_parts::addModuleTables(tables);
    catalog_parts::addShellTables(tables);
    catalog_parts::addDocumentTables(tables);
    return tables;
}

} // namespace

const FieldDef *TableDef::field(std::string_view fieldName) const
{
    for (const FieldDef &f : fields)
        if (equalNoCase(f.name, fieldName))
            return &f;
    return nullptr;
}

const std::vector<TableDef> &catalogTables()
{
    static const std::vector<TableDef> tables = buildCatalog();
    return tables;
}

const TableDef *findTable(std::string_view name)
{
    for (const TableDef &t : catalogTables())
        if (equalNoCase(t.name, name))
            return &t;
    return nullptr;
}

const TableDef *findTableForFile(const std::filesystem::path &file)
{
    return findTable(file.stem().string());
}

const std::vector<DataRow> &builtInRows(std::string_view name)
{
    static const std::vector<DataRow> none;
    const TableDef *t = findTable(name);
    return t ? t->rows : none;
}

std::filesystem::path tableFolder(const std::filesystem::path &dataRoot, const TableDef &table, int year)
{
    if (table.isSingleTable())
        return dataRoot / kSingleTableFolder;
    return dataRoot / std::to_string(year);
}

std::filesystem::path tableBasePath(const std::filesystem::path &dataRoot, const TableDef &table, int year)
{
    return tableFolder(dataRoot, table, year) / table.name;
}

Status unknownTable(std::string_view name)
{
    return Status::notFound(std::string(name) + ": program nie zna takiej tabeli");
}

Result<ResolvedTable> resolveTable(std::string_view nameOrPath, const std::filesystem::path &dataRoot,
                                   int year)
{
    if (nameOrPath.empty())
        return Status::invalidArgument("table name is empty");
    const bool isPath = nameOrPath.find_first_of("/\\") != std::string_view::npos;
    if (!isPath) {
        const TableDef *table = findTable(nameOrPath);
        if (!table)
            return unknownTable(nameOrPath);
        return ResolvedTable{tableBasePath(dataRoot, *table, year), table};
    }
    // Paths written by the program use "\" between folders; both separators work.
    std::string path(nameOrPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::filesystem::path base(path);
    if (!base.has_filename())
        return Status::invalidArgument(std::string(nameOrPath) + ": path names no table");
    return ResolvedTable{base, findTable(base.filename().string())};
}

} // namespace zv
