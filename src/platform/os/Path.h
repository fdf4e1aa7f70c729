// File names as the data sees them: compared without regard to letter case
// (data written on Windows spells "Baza Danych" and "Baza danych" alike),
// matched against xBase-style masks, and resolved to the spelling on disk.
#pragma once

#include <string>
#include <string_view>

namespace zv::os {

// Lower-cases ASCII and the Latin-1 and Latin Extended-A letters (all Polish
// letters among them) of a UTF-8 text, for comparing file names.
std::string foldCase(std::string_view name);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// xBase file mask: '*' matches any run of characters, '?' exactly one,
// letter case is ignored. "*.*" matches every name, with or without a dot.
bool matchesMask(std::string_view mask, std::string_view name);

// The path with every existing component replaced by its spelling on disk.
// A component that matches exactly is taken as it is; otherwise the folder is
// searched ignoring case (several candidates: the first in byte order wins).
// From the first missing component on, the rest keeps the given spelling, so
// the result is also the path to create. "." and ".." are kept; the result
// is relative if the input is.
std::string resolvePath(std::string_view path);
// As resolvePath, and whether the whole path exists.
std::string resolvePath(std::string_view path, bool &exists);

// Folders this process alone writes: `root` (a private temporary folder it
// has just made) and everything under it. Looking up names ignoring case
// keeps the listing of such a folder however recently it changed, and
// follows the changes the file layer makes there (FolderChange), so files
// written there one after another do not read the folder once a file.
void markOwnFolder(std::string_view root);
bool isOwnFolder(std::string_view folder);

// A change the file layer makes in one folder: made right before the change
// (it notes the folder's time stamps), told each name added or removed
// right after it. A kept listing of an own folder that no one else changed
// in between takes the change in; any other listing of the folder is read
// again when next needed.
class FolderChange {
public:
    explicit FolderChange(std::string_view folder);
    void added(std::string_view name);
    void removed(std::string_view name);

private:
    void note(std::string_view name, bool added);

    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long times[4] = {}; // modified and changed: seconds, nanoseconds
    };
    std::string m_folder;
    Stamp m_before;
    bool m_noted = false; // an own folder's kept listing, its stamps noted
};

// Path text helpers; they do not touch the disk.
std::string joinPath(std::string_view folder, std::string_view name);
std::string parentPath(std::string_view path); // "a/b/c" -> "a/b", "c" -> ".", "/c" -> "/"
std::string baseName(std::string_view path);   // "a/b/c.dbf" -> "c.dbf"

} // namespace zv::os
