#include "platform/db/InstanceLock.h"

namespace zv {

Result<InstanceLock> InstanceLock::acquire(std::string_view tablePath)
{
    auto table = Table::open(tablePath);
    if (!table)
        return table.status();
    if (Status s = (*table)->lockFile(); !s)
        return s;
    InstanceLock lock;
    lock.m_table = std::move(*table);
    return lock;
}

} // namespace zv
