#include "platform/os/ErrnoStatus.h"

#include "platform/os/SystemErrorText.h"

#include <cerrno>

namespace zv::os {

Status errnoStatus(const std::string &path, const char *what, int err)
{
    std::string msg = path + ": " + what + ": " + systemErrorText(err);
    if (err == ENOENT || err == ENOTDIR)
        return Status::notFound(std::move(msg));
    // Held by someone else: a lock, a name already taken, a folder in use.
    if (err == EEXIST || err == EAGAIN || err == EWOULDBLOCK || err == ENOTEMPTY || err == EBUSY)
        return Status::busy(std::move(msg));
    if (err == EINVAL)
        return Status::invalidArgument(std::move(msg));
    return Status::ioError(std::move(msg));
}

} // namespace zv::os
