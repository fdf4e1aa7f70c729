#include "platform/os/Status.h"

namespace zv {

std::string Status::toString() const
{
    const char *name = "OK";
    switch (m_kind) {
    case Kind::Ok: return "OK";
    case Kind::NotFound: name = "Not found"; break;
    case Kind::Corruption: name = "Corruption"; break;
    case Kind::NotSupported: name = "Not supported"; break;
    case Kind::InvalidArgument: name = "Invalid argument"; break;
    case Kind::IOError: name = "I/O error"; break;
    case Kind::Busy: name = "Busy"; break;
    }
    return std::string(name) + ": " + m_message;
}

Status Status::withContext(std::string_view context) const
{
    if (isOk())
        return *this;
    return Status(m_kind, std::string(context) + m_message);
}

Status keepFirst(Status first, const Status &then)
{
    if (then.isOk())
        return first;
    if (first.isOk())
        return then;
    return Status(first.kind(), first.message() + "; " + then.message());
}

} // namespace zv
