#include "platform/db/TableWalk.h"

#include <string>

namespace zv::walk_detail {

Status stuck(const std::string &path, std::uint32_t recno, Direction direction)
{
    return Status::ioError(path + ": przejście do " +
                           (direction == Direction::Forward ? "następnego" : "poprzedniego") +
                           " rekordu nie powiodło się (rekord " + std::to_string(recno) + ")");
}

} // namespace zv::walk_detail
