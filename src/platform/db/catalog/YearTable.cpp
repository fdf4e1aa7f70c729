#include "platform/db/catalog/YearTable.h"

#include "platform/db/Xbase.h"
#include "platform/db/catalog/Catalog.h"
#include "platform/os/FileSystem.h"

namespace zv {

YearTable openYearTable(std::string_view name, const std::string &dataRoot, int year)
{
    const TableDef *def = findTable(name);
    if (!def || dataRoot.empty())
        return {};
    TableLocation location;
    location.path = tableBasePath(dataRoot, *def, year).string();
    OpenOptions options;
    options.readOnly = true;
    YearTable out;
    if (TableServer *server = tablePool().server(); server && server->keeps(name)) {
        auto source = server->table(name, year, location);
        if (!source) {
            out.failure = source.status();
            return out;
        }
        out.source = std::move(*source);
    } else if (!os::fileExists(location.path + ".dbf")) {
        return {};
    }
    auto table = out.source ? out.source->open(options) : Table::open(location.path, options);
    if (table)
        out.table = std::move(*table);
    else
        out.failure = table.status();
    return out;
}

} // namespace zv
