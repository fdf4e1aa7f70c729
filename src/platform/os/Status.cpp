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

} // namespace zv
