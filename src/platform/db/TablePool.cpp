#include "platform/db/TablePool.h"

#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Value.h"

#include <algorithm>

namespace zv {

TablePool::TablePool() = default;

TablePool::~TablePool()
{
    // The session ends: a table that does not close is recorded.
    reportDroppedFailure(closeAll());
}

TablePool::KeepTablesOpen::~KeepTablesOpen()
{
    if (--m_pool.m_keeping == 0)
        reportDroppedFailure(m_pool.m_kept.closeAll());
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
    if (!isPath && m_server && m_server->keeps(nameOrPath)) {
        auto source = m_server->table(nameOrPath, year, location);
        if (!source) {
            m_lastError = source.status();
            return source.status();
        }
        return open(std::move(*source), options);
    }
    std::optional<os::FileStamp> folder;
    auto table = openFile(location.path, options, folder);
    if (!table) {
        m_lastError = table.status();
        return table.status();
    }
    const int area = adopt(std::move(*table));
    if (folder) {
        m_areas[size_t(area - 1)].keptPath = std::move(location.path);
        m_areas[size_t(area - 1)].keptFolder = folder;
    }
    return area;
}

// A kept table when one fits; otherwise a fresh open, whose folder is
// noted first when tables are kept.
Result<std::unique_ptr<Table>> TablePool::openFile(const std::string &path, const OpenOptions &options,
                                                   std::optional<os::FileStamp> &folder)
{
    if (m_keeping == 0)
        return Table::open(path, options);
    os::FileStamp keptFolder;
    if (std::unique_ptr<Table> kept = m_kept.take(path, options, keptFolder)) {
        folder = keptFolder;
        return kept;
    }
    folder = KeptTables::folderBeforeOpen(path);
    return Table::open(path, options);
}

Result<int> TablePool::open(std::shared_ptr<TableSource> source, const OpenOptions &options)
{
    auto table = source->open(options);
    if (!table) {
        m_lastError = table.status();
        return table.status();
    }
    int area = adopt(std::move(*table));
    m_areas[size_t(area - 1)].source = std::move(source);
    return area;
}

TableSource *TablePool::source(int number) const
{
    if (number == 0)
        number = m_current;
    if (number < 1 || number > int(m_areas.size()))
        return nullptr;
    return m_areas[size_t(number - 1)].source.get();
}

Status TablePool::save(int number)
{
    if (number == 0)
        number = m_current;
    TableSource *from = source(number);
    if (!from)
        return Status::ok();
    Table &t = *m_areas[size_t(number - 1)].table;
    if (Status s = t.flush(); !s)
        return s;
    Status saved = from->save();
    // The source may have written the record (an identity the server gave
    // it, or the server's row after a conflict): the area reads it again.
    if (!t.eof())
        saved = keepFirst(std::move(saved), t.goTo(t.recno()));
    return saved;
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
    area.keptPath.clear();
    area.keptFolder.reset();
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
    Status s = area.keptFolder && m_keeping > 0 && !area.source
                   ? m_kept.keep(std::move(area.keptPath), *area.keptFolder, std::move(area.table))
                   : area.table->close();
    area.table.reset();
    area.keptFolder.reset();
    // Saved once the area's locks are gone, so the source can write to every record.
    if (std::shared_ptr<TableSource> source = std::move(area.source))
        if (Status saved = source->save(); s)
            s = saved;
    std::erase_if(m_queries, [number](const QueryResult &q) { return q.area == number; });
    if (m_current == number)
        m_current = table(area.previous) ? area.previous : 0;
    return s;
}

Status TablePool::reopen(int number)
{
    if (number < 1 || number > int(m_areas.size()) || !m_areas[size_t(number - 1)].table)
        return Status::invalidArgument("w obszarze roboczym " + std::to_string(number) +
                                       " nie jest otwarta żadna tabela");
    Area &area = m_areas[size_t(number - 1)];
    Table &old = *area.table;
    OpenOptions options;
    options.indexKeys = old.orderKeys();
    auto fresh = area.source ? area.source->open(options) : Table::open(old.path(), options);
    if (!fresh)
        return fresh.status();
    Table &table = **fresh;
    table.setShowDeleted(old.showDeleted());
    Status s = table.setOrder(old.order());
    if (s && !old.eof())
        s = table.goTo(old.recno());
    // A failed table writes nothing more as it closes; its locks go.
    s = keepFirst(std::move(s), old.discardChanges());
    s = keepFirst(std::move(s), old.close());
    area.table = std::move(*fresh);
    area.keptPath.clear();
    area.keptFolder.reset();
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
    return keepFirst(std::move(first), m_kept.closeAll());
}

Status TablePool::syncWritten()
{
    Status first;
    for (Area &area : m_areas) {
        // A source's rows live on the server; its local copy is no record.
        Table *t = area.table.get();
        if (!t || area.source || t->writeFailed() || t->isReadOnly() || !t->hasUnsyncedWrites())
            continue;
        if (Status s = t->sync(); first && !s)
            first = s;
    }
    if (Status s = m_kept.syncWritten(); first && !s)
        first = s;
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

int TablePool::areaOf(std::string_view alias) const
{
    int found = 0;
    long seq = -1;
    for (size_t i = 0; i < m_areas.size(); ++i)
        if (m_areas[i].table && m_areas[i].openedSeq > seq && m_areas[i].table->alias() == alias) {
            seq = m_areas[i].openedSeq;
            found = int(i) + 1;
        }
    return found;
}

int TablePool::openCount() const
{
    return int(
        std::count_if(m_areas.begin(), m_areas.end(), [](const Area &a) { return a.table != nullptr; }));
}

} // namespace zv
