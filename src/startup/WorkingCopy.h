// The local working copy of a company taken out of an office store or the
// cloud archive: the checks and the removal both modes share.
#pragma once

#include "platform/os/Status.h"

#include <string>

namespace zv {

// What an office working copy holds, recorded beside it (a file inside
// would be packed and sent with it):
//   Unpacking  the office archive was being unpacked straight into it (as
//              earlier versions did; now it is unpacked beside and swapped
//              in whole): partial
//   Complete   unpacked whole (and perhaps worked on): may be sent back
//   Removing   sent back or given up: only its removal was left to do
//   Unknown    nothing recorded: it cannot be told from a partial copy
enum class WorkingCopyState { Unknown, Unpacking, Complete, Removing };

WorkingCopyState workingCopyState(const std::string &folder);
// On disk when this returns.
Status recordWorkingCopyState(const std::string &folder, WorkingCopyState state);
// The record goes with the copy.
void forgetWorkingCopyState(const std::string &folder);

// True when another instance works on the copy: its "Kontrola.dbf" exists
// and cannot be locked whole right now.
bool workingCopyInUse(const std::string &folder);

// Removes the copy's tree (links removed as links, never followed). The
// copy may hold files that cannot go; what is left stays and is traced.
void removeWorkingCopy(const std::string &dataRoot);

} // namespace zv
