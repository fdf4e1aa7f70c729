// The local working copy of a company taken out of an office store or the
// cloud archive: the checks and the removal both modes share.
#pragma once

#include <string>

namespace zv {

// True when another instance works on the copy: its "Kontrola.dbf" exists
// and cannot be locked whole right now.
bool workingCopyInUse(const std::string &folder);

// Removes the copy's tree (links removed as links, never followed). The
// copy may hold files that cannot go; what is left stays and is traced.
void removeWorkingCopy(const std::string &dataRoot);

} // namespace zv
