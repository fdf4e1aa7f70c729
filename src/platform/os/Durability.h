// What the program reports as done (saved, made, restored, kept) must
// survive a power cut, not only a killed process. A power cut keeps only
// what was synced, in any order: data written since a file's last sync may
// be lost or kept page by page, and a file or folder made, renamed or
// removed may come back as it was until its folder is synced. Every durable
// change therefore keeps these rules:
//  (1) data is synced before the header or the name that makes it count
//      (replaceFileAtomically and copyFile, a table's new files before their
//      rename, an archive before it takes its name);
//  (2) a new or renamed name is synced in its folder, and a new folder in
//      the folder above, before anything relies on it: a removal of what it
//      replaces, a mark cleared, a message that says saved or kept
//      (the helpers below);
//  (3) a table's record count is never ahead of its synced records
//      (platform/db/Table.h, invariant (2)), and what a save reports as
//      saved is synced before the report (invariant (2a));
//  (4) a change of several steps has a mark by which the next start
//      finishes or undoes it, and the mark goes only once (1)-(3) hold for
//      everything the change wrote.
// Syncs happen at those points only, never per record: a sync costs a
// round trip to the disk.
#pragma once

#include "platform/os/Status.h"

#include <string_view>

namespace zv::os {

// Syncs the folder that holds `path`, and each folder above it up to and
// including `top` (a folder above `path`): the names of a path made below
// `top` reach the disk. With `top` empty, the folder holding `path` alone.
Status syncNames(std::string_view path, std::string_view top = {});
// Makes every missing folder of `path` (as makeFolders) and syncs the
// names it made, from the topmost new one's folder down.
Status makeFoldersDurably(std::string_view path);
// Renames (as renamePath), then syncs the folder of the new name and,
// when it differs, that of the old one.
Status renameDurably(std::string_view from, std::string_view to);
// Syncs every file and folder under `folder` (syncTree) and the names
// leading to it up to `top`.
Status syncTreeAndNames(std::string_view folder, std::string_view top = {});

} // namespace zv::os
