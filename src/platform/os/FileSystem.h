// Files and folders by path. Every path is resolved ignoring letter case
// (see Path.h); a created file or folder keeps the given spelling of the
// components that do not exist yet.
#pragma once

#include "platform/os/Status.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv::os {

using TimePoint = std::chrono::system_clock::time_point;

bool exists(std::string_view path);
bool fileExists(std::string_view path);   // a file, or a link to one
bool folderExists(std::string_view path); // a folder, or a link to one
// A folder itself (not a link) that belongs to the user this process runs as.
bool isOwnRealFolder(std::string_view path);

Result<uint64_t> fileSize(std::string_view path);
// Bytes free for this process on the disk that holds `path` (or would hold
// it: the nearest existing folder above a missing path counts).
Result<uint64_t> freeSpace(std::string_view path);
Result<TimePoint> modificationTime(std::string_view path);
// The birth time where the file system keeps one; otherwise the earliest of
// the status-change and modification times.
Result<TimePoint> creationTime(std::string_view path);

enum class EntryKind { File, Folder, Other };

struct DirEntry {
    std::string name; // as on disk
    EntryKind kind = EntryKind::File;
    uint64_t size = 0;
    TimePoint modified;
    bool link = false; // a symbolic link (kind says what it points to)
};

enum class ListFilter { Files, Folders, All };

// Entries of a folder whose names match the xBase mask, sorted by name;
// "." and ".." are never listed. Links are reported as what they point to.
Result<std::vector<DirEntry>> listFolder(std::string_view folder, std::string_view mask = "*",
                                         ListFilter filter = ListFilter::All);

Status makeFolder(std::string_view path);  // one level; an existing folder is fine
Status makeFolders(std::string_view path); // every missing level
// One level that only this user may enter (mode 0700), for files no other
// user may read; an existing folder is fine.
Status makePrivateFolder(std::string_view path);
Status removeFolder(std::string_view path); // must be empty
Status removeFile(std::string_view path);
// Renames or moves within one file system; an existing target file is replaced.
Status renamePath(std::string_view from, std::string_view to);
// Syncs a folder's entries (created, renamed and removed names) to the disk.
Status syncFolder(std::string_view folder);
// Copies a file's contents and modification time; the target appears whole
// or not at all (written beside it, synced, then renamed over it).
Status copyFile(std::string_view from, std::string_view to);

// Replaces a file's whole contents so that a crash leaves either the old or
// the new contents, never a mix:
//   (1) the new contents go to a temporary file in the same folder;
//   (2) that file is synced before it is renamed over the target;
//   (3) the folder is synced after the rename.
// On any failure the temporary file is removed and the target is untouched.
// An existing target's permission bits are kept. With FolderSync::Later
// step (3) is left to the caller, who syncs the same folder before anything
// relies on the new contents being found after a crash.
enum class FolderSync { Now, Later };
Status replaceFileAtomically(std::string_view path, std::string_view contents,
                             FolderSync folderSync = FolderSync::Now);
// As replaceFileAtomically, for a file its owner alone may read and write
// (mode 0600, whatever the file had): documents with tax or personal data
// taken out of their protection. A copy made of it (copyFile) keeps that.
Status replaceOwnerOnlyFile(std::string_view path, std::string_view contents);
// The name of the temporary file (1) above: ".<name>.tmp-<pid>-<n>". Such
// a file outlives its writer only when the writer died; then it is garbage.
// So are the files of a set written together before they are renamed into
// place (a table and its memo file): ".<stem>.new-<pid>-<n>" and an extension.
bool isTemporaryNameBeside(std::string_view name);
// The path, without extension, under which this process writes such a set
// of new files for `target` (a path whose name is "<stem>.<extension>").
std::string newFilesBase(std::string_view target);
// Removes from `folder` (not its sub-folders) the temporary files (1) of
// processes that no longer run on this computer; with `target`, only those
// of that file. Every replace does it for its own file first.
void removeStaleTemporaryFiles(std::string_view folder, std::string_view target = {});
// Puts every file and folder under `folder` on disk (links are not
// followed): what was written or renamed there survives a power loss.
Status syncTree(std::string_view folder);
// Reads a whole file.
Result<std::string> readWholeFile(std::string_view path);

} // namespace zv::os
