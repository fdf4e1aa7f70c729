#include "startup/WorkingCopy.h"

#include "platform/db/InstanceLock.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/services/Files.h"

namespace zv {

bool workingCopyInUse(const std::string &folder)
{
    const std::string control = folder + "/Kontrola.dbf";
    if (!os::fileExists(control))
        return false;
    auto lock = InstanceLock::acquire(control);
    return !lock && lock.status().kind() == Status::Kind::Busy;
}

void removeWorkingCopy(const std::string &dataRoot)
{
    const std::string folder = NORMALIZEDIR(dataRoot);
    if (REMOVEDIR(folder) || !os::folderExists(folder))
        return;
    // A second pass catches files that were still closing; no command
    // interpreter is ever given the path.
    if (!REMOVEDIR(folder) && os::folderExists(folder))
        Diagnostyka::instance()->raportujBlad(RuntimeError("Nie można usunąć katalogu " + folder));
}

} // namespace zv
