#include "platform/db/catalog/LazyTables.h"

#include "platform/os/Path.h"

#include <algorithm>

namespace zv {

std::string LazyTables::key(std::string_view basePath)
{
    std::string path(basePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return os::foldCase(path);
}

void LazyTables::add(std::string_view basePath, const TableDef &table)
{
    m_entries[key(basePath)] = &table;
}

const TableDef *LazyTables::pending(std::string_view basePath) const
{
    auto it = m_entries.find(key(basePath));
    return it == m_entries.end() ? nullptr : it->second;
}

void LazyTables::remove(std::string_view basePath)
{
    m_entries.erase(key(basePath));
}

} // namespace zv
