// The single-instance lock: a table (the data root's control table) opened
// and locked whole for as long as this object lives. It is held by the
// session outside the table pool, so closing every pooled table never
// releases it; the operating system releases it with the process.
#pragma once

#include "platform/db/Table.h"

#include <memory>
#include <string_view>

namespace zv {

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(InstanceLock &&) = default;
    InstanceLock &operator=(InstanceLock &&) = default;

    // Opens the table and locks it whole, trying once. Busy when another
    // process (or another lock in this one) holds it; NotFound when the file
    // is missing.
    static Result<InstanceLock> acquire(std::string_view tablePath);

    bool isHeld() const { return m_table != nullptr; }
    void release() { m_table.reset(); }

private:
    std::unique_ptr<Table> m_table;
};

} // namespace zv
