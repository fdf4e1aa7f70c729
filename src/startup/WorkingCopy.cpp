#include "startup/WorkingCopy.h"

#include "platform/db/InstanceLock.h"
#include "platform/os/FileSystem.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/services/Files.h"

namespace zv {

namespace {

constexpr std::pair<WorkingCopyState, const char *> kStateNames[] = {
    {WorkingCopyState::Unpacking, "rozpakowywanie"},
    {WorkingCopyState::Complete, "kompletna"},
    {WorkingCopyState::Removing, "usuwanie"},
};

// ".<name>.stan" beside the copy "<name>".
std::string statePath(const std::string &folder)
{
    const std::string copy = NORMALIZEDIR(folder);
    return PATH(copy) + "." + FILENAME(copy) + ".stan";
}

} // namespace

WorkingCopyState workingCopyState(const std::string &folder)
{
    auto text = os::readWholeFile(statePath(folder));
    if (!text)
        return WorkingCopyState::Unknown;
    for (const auto &[state, name] : kStateNames) {
        if (*text == std::string("Stan=") + name + "\r\n")
            return state;
    }
    return WorkingCopyState::Unknown;
}

Status recordWorkingCopyState(const std::string &folder, WorkingCopyState state)
{
    for (const auto &[known, name] : kStateNames) {
        if (known == state)
            return os::replaceFileAtomically(statePath(folder), std::string("Stan=") + name + "\r\n");
    }
    forgetWorkingCopyState(folder);
    return Status::ok();
}

void forgetWorkingCopyState(const std::string &folder)
{
    // A record that does not go is recorded; the next start reads it as the
    // state it names.
    if (os::fileExists(statePath(folder)))
        reportDroppedFailure(os::removeFile(statePath(folder)));
}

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
