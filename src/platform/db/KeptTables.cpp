#include "platform/db/KeptTables.h"

#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"

#include <algorithm>

namespace zv {

std::optional<os::FileStamp> KeptTables::folderBeforeOpen(const std::string &path)
{
    auto folder = os::stampOf(os::parentPath(Table::dataFilePath(path)));
    if (!folder || !folder->settled())
        return std::nullopt;
    return *folder;
}

std::unique_ptr<Table> KeptTables::take(const std::string &path, const OpenOptions &options,
                                        os::FileStamp &folder)
{
    auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept &k) { return k.path == path; });
    if (it == m_kept.end())
        return nullptr;
    Kept kept = std::move(*it);
    m_kept.erase(it);
    auto now = os::stampOf(os::parentPath(Table::dataFilePath(path)));
    if (now && *now == kept.folder && kept.table->reopen(options)) {
        folder = kept.folder;
        return std::move(kept.table);
    }
    // Written and unlocked when it was put aside: its close only lets the
    // file go, and one that fails is recorded.
    reportDroppedFailure(kept.table->close());
    return nullptr;
}

Status KeptTables::keep(std::string path, const os::FileStamp &folder, std::unique_ptr<Table> table)
{
    if (!table->canBeKept())
        return table->close();
    if (Status released = table->release(); !released)
        return keepFirst(std::move(released), table->close());
    if (m_kept.size() >= kMostKept) {
        Status closed = m_kept.front().table->close();
        m_kept.erase(m_kept.begin());
        if (!closed)
            return closed;
    }
    m_kept.push_back({std::move(path), folder, std::move(table)});
    return Status::ok();
}

KeptTables::~KeptTables()
{
    // Written and unlocked when they were put aside: a close that fails
    // is recorded.
    reportDroppedFailure(closeAll());
}

Status KeptTables::closeAll()
{
    Status first;
    for (Kept &k : m_kept)
        first = keepFirst(std::move(first), k.table->close());
    m_kept.clear();
    return first;
}

Status KeptTables::syncWritten()
{
    Status first;
    for (Kept &k : m_kept) {
        if (k.table->writeFailed() || !k.table->hasUnsyncedWrites())
            continue;
        if (Status s = k.table->sync(); first && !s)
            first = s;
    }
    return first;
}

} // namespace zv
