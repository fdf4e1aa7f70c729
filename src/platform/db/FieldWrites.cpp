#include "platform/db/FieldWrites.h"

#include "platform/runtime/RuntimeError.h"

namespace zv {

Status setFields(Table &table, std::initializer_list<std::pair<std::string_view, Value>> values)
{
    for (const auto &[name, value] : values) {
        if (Status s = table.set(name, value); !s)
            return s;
    }
    return Status::ok();
}

void setOrThrow(Table &table, std::string_view field, const Value &value)
{
    if (Status s = table.set(field, value); !s)
        throw RuntimeError(s.message());
}

} // namespace zv
