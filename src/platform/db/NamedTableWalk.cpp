#include "platform/db/NamedTableWalk.h"

#include <string>

namespace zv {

Status openFailure(std::string_view name)
{
    const Status &last = tablePool().lastError();
    if (!last.isOk())
        return last;
    return Status::ioError(std::string(name) + ": nie można otworzyć tabeli");
}

Status tableFailure(std::string_view name, const Status &why)
{
    return why.withContext("tabela " + std::string(name) + ": ");
}

} // namespace zv
