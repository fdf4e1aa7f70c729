// The folder of a backup being written, noted in the program's "Ustawienia"
// store while it is written: a backup cut short leaves its unfinished
// archive in a folder of the user's choice, which nothing else remembers,
// and the next start removes it from there.
#pragma once

#include "platform/os/Status.h"

#include <string>

namespace zv {

Status noteBackupInProgress(const std::string &archive);
Status forgetBackupInProgress();
// Removes the unfinished archives of dead processes from the noted folder
// and forgets it: the folder when an unfinished backup was removed there,
// else "".
std::string removeLeftoversOfBackupInProgress();

} // namespace zv
