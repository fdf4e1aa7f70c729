// A failed system call as a Status: "path: what: reason", with the kind the
// callers test (missing, busy, bad argument, other I/O failure). The text
// may reach the user: `what` says in Polish what could not be done, the
// reason is the Polish text of the errno (SystemErrorText).
#pragma once

#include "platform/os/Status.h"

#include <string>

namespace zv::os {

Status errnoStatus(const std::string &path, const char *what, int err);

} // namespace zv::os
