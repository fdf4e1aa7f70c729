#include "platform/db/KeyedWalk.h"

#include "platform/db/KeyExpression.h"
#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"

#include <string>

namespace zv {

Status walkWithKeys(Table &table, int order, const std::function<void(std::string_view key)> &visit)
{
    if (order <= 0 || size_t(order) > table.orderKeys().size())
        return Status::invalidArgument(table.alias() + ": no order " + std::to_string(order));
    Result<KeyExpression> expr = KeyExpression::compile(table.orderKeys()[size_t(order - 1)], table.header());
    if (!expr)
        return expr.status();
    std::string key(size_t(expr->length()), ' ');
    return walkTable(table, [&]() -> Status {
        const Result<const uint8_t *> record = table.recordBytes(table.recno());
        if (!record)
            return record.status();
        expr->evaluate(*record, reinterpret_cast<uint8_t *>(key.data()));
        visit(key);
        return Status::ok();
    });
}

} // namespace zv
