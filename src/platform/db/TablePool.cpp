#include "platform/db/TablePool.h"

#include "platform/runtime/Value.h"

#include <algorithm>

namespace zv {

TablePool::TablePool() = default;

TablePool::~TablePool()
{
    (void)closeAll();
}

Result<TableLocation> TablePool::resolve(std::string_view name, int year) const
{
    if (!m_resolver)
        return Status::notFound(std::string(name) + ": no table catalogue is set up");
    return m_resolver(name, year);
}

Result<int> TablePool::open(std::string_view nameOrPath, int year)
{
    TableLocation location;
    bool isPath =
        nameOrPath.find('/') != std::string_view::npos || nameOrPath.find('\\') != std::string_view::npos;
    if (isPath) {
        location.path = std::string(nameOrPath);
        std::replace(location.path.begin(), location.path.end(), '\\', '/');
    } else {
        auto resolved = resolve(nameOrPath, year);
        if (!resolved) {
            m_lastError = resolved.status();
            return resolved.status();
        }
        location = std::move(*resolved);
    }
    OpenOptions options;
    options.indexKeys = location.indexKeys;
    auto table = Table::open(location.path, options);
    if (!table) {
        m_lastError = table.status();
        return table.status();
    }
    return adopt(std::move(*table));
}

int TablePool::adopt(std::unique_ptr<Table> table)
{
    size_t slot = 0;
    while (slot < m_areas.size() && m_areas[slot].table)
        ++slot;
    if (slot == m_areas.size())
        m_areas.emplace_back();
    Area &area = m_areas[slot];
    area.table = std::move(table);
    area.openedSeq = ++m_seq;
    area.previous = m_current;
    m_current = int(slot) + 1;
    return m_current;
}

Status TablePool::close(int number)
{
    if (number < 1 || number > int(m_areas.size()) || !m_areas[size_t(number - 1)].table)
        return Status::ok();
    Area &area = m_areas[size_t(number - 1)];
    Status s = area.table->close();
    area.table.reset();
    std::erase_if(m_queries, [number](const QueryResult &q) { return q.area == number; });
    if (m_current == number)
        m_current = table(area.previous) ? area.previous : 0;
    return s;
}

Status TablePool::closeLast()
{
    int last = 0;
    long seq = -1;
    for (size_t i = 0; i < m_areas.size(); ++i)
        if (m_areas[i].table && m_areas[i].openedSeq > seq) {
            seq = m_areas[i].openedSeq;
            last = int(i) + 1;
        }
    return close(last);
}

Status TablePool::closeAll()
{
    Status first;
    for (size_t i = 0; i < m_areas.size(); ++i) {
        Status s = close(int(i) + 1);
        if (first && !s)
            first = s;
    }
    m_queries.clear();
    m_current = 0;
    return first;
}

bool TablePool::select(int number)
{
    if (number == 0) {
        m_current = 0;
        return true;
    }
    if (!table(number))
        return false;
    m_current = number;
    return true;
}

Table *TablePool::table(int number) const
{
    if (number == 0)
        number = m_current;
    if (number < 1 || number > int(m_areas.size()))
        return nullptr;
    return m_areas[size_t(number - 1)].table.get();
}

int TablePool::openCount() const
{
    return int(
        std::count_if(m_areas.begin(), m_areas.end(), [](const Area &a) { return a.table != nullptr; }));
}

} // namespace zv
