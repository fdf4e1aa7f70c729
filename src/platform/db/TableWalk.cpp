#include "platform/db/TableWalk.h"

#include <string>

namespace zv::walk_detail {

Status stuck(const Table &table, std::uint32_t recno)
{
    return Status::ioError(table.path() + ": przejście do następnego rekordu nie powiodło się (rekord " +
                           std::to_string(recno) + ")");
}

} // namespace zv::walk_detail
