// Several fields of a table's current record set in one go. A value a
// field cannot hold (too long a number, text outside the table's code page)
// or a field the table lacks leaves that field as it was: the first such
// failure is the result, so that a save never reports a value it dropped.
#pragma once

#include "platform/db/Table.h"
#include "platform/runtime/Status.h"
#include "platform/runtime/Value.h"

#include <initializer_list>
#include <string_view>
#include <utility>

namespace zv {

Status setFields(Table &table, std::initializer_list<std::pair<std::string_view, Value>> values);

// One field set, or a RuntimeError saying which value the table refused:
// for code whose failures go to the general error handling.
void setOrThrow(Table &table, std::string_view field, const Value &value);

} // namespace zv
