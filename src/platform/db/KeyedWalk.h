// A walk over a table's live records in file order that gives each record's
// key in one of its index orders: what a walk in index order would learn of
// each record, without stepping through the index one scattered record at
// a time. For passes that gather or sort by key in memory.
#pragma once

#include "platform/runtime/Status.h"

#include <functional>
#include <string_view>

namespace zv {

class Table;

// Calls `visit` on every live record of `table` from the top, the record
// current and `key` its key bytes in order `order` (valid for the call
// only). Stops at the first step that fails and returns its error; leaves
// the table past its last record.
Status walkWithKeys(Table &table, int order, const std::function<void(std::string_view key)> &visit);

} // namespace zv
