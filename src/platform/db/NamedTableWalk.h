// A walk over a catalogue table opened for it alone: the table opens in a
// work area of its own, is walked from the top (TableWalk.h), and closes;
// the area current before is current again. A table that has no file yet
// holds no records; one that is there and does not open is the walk's
// failure, with the reason the pool gives.
#pragma once

#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"

#include <string_view>

namespace zv {

// Why `name` did not open: the pool's last error, or a plain statement.
Status openFailure(std::string_view name);

// A failure of the catalogue table `name` as the user reads it: "tabela
// NAME: " and why (the kind kept).
Status tableFailure(std::string_view name, const Status &why);

// `visit(Table &)` as in walkTable.
template <class Visit>
Status walkNamedTable(std::string_view name, Visit &&visit)
{
    TablePool &pool = tablePool();
    const int previous = pool.current();
    pool.setLastError(Status::ok());
    if (OTWORZZBIOR(name) < 0) {
        Status failed = openFailure(name);
        pool.select(previous);
        return failed.kind() == Status::Kind::NotFound ? Status::ok() : failed;
    }
    Table *table = pool.table();
    Status walked = table ? walkTable(*table, [&] { return visit(*table); }) : openFailure(name);
    ZAMKNIJZBIOR();
    pool.select(previous);
    return walked;
}

} // namespace zv
