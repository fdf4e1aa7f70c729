// A catalogue table of one accounting year opened for reading outside the
// work areas: the SQL server's rows of this company when the server keeps
// the table, otherwise the table's file under the data root.
#pragma once

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"

#include <memory>
#include <string>
#include <string_view>

namespace zv {

struct YearTable {
    std::shared_ptr<TableSource> source; // the server's copy, kept while it is read
    std::unique_ptr<Table> table;
    // Why there is no table although there should be one (it could not be
    // opened, the server's rows could not be read); ok when it has no file.
    Status failure;
    explicit operator bool() const { return table != nullptr; }
    Table *operator->() const { return table.get(); }
};

// Empty when the name is no catalogue table or the table has no file yet;
// also when it could not be opened, and then `failure` says why.
YearTable openYearTable(std::string_view name, const std::string &dataRoot, int year);

} // namespace zv
