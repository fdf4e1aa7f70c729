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

// Path text helpers; they do not touch the disk.
std::string joinPath(std::string_view folder, std::string_view name);
std::string parentPath(std::string_view path); // "a/b/c" -> "a/b", "c" -> ".", "/c" -> "/"
std::string baseName(std::string_view path);   // "a/b/c.dbf" -> "c.dbf"

} // namespace zv::os
