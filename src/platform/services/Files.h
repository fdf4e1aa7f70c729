// File and folder helpers of the utility library, on top of the os layer.
// Paths are found on disk without regard to letter case. Path texts may use
// '/' or '\' between components (settings written on Windows hold '\').
#pragma once

#include "platform/runtime/Date.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Copies a file; the target appears whole or not at all. Without
// lOverwrite an existing target is left alone and the result is false.
bool COPYFILE(std::string_view cFrom, std::string_view cTo, bool lOverwrite = true);

// Deletes the folder's tree. Files whose names match one of the kept masks
// (xBase masks, any case, at any depth) stay, with the folders that lead to
// them; without kept files the folder itself goes too. True when everything
// meant to go is gone.
// Safety rules, whatever the caller passes:
//   (1) an empty or blank path, and any path that is the root folder, is
//       refused and nothing is touched;
//   (2) links inside the tree are removed as links, never followed, so
//       nothing outside the given folder is ever deleted.
bool REMOVEDIR(std::string_view cFolder, const std::vector<std::string> &aKeep = {});

// Full paths of every file in the folder's tree: each folder's files in name
// order, then its sub-folders in name order. Links are neither listed nor
// followed. A missing folder gives an empty list.
std::vector<std::string> GETFILESRECURSIVE(std::string_view cFolder);

// Number of files in the folder's tree whose names match none of the masks.
int COUNTFILESINDIR(std::string_view cFolder, const std::vector<std::string> &aExcludeMasks = {});

// Bytes held by the files of the folder's tree (links not followed); a
// missing folder holds none, a plain file its own size.
std::uint64_t treeSize(std::string_view cFolder);
// A size as the user reads it: "12 KB", "3 MB" (rounded up).
std::string sizeText(std::uint64_t bytes);

struct NewestFileTime {
    Date date;        // empty when the folder holds no file
    std::string time; // "HH:MM:SS", empty with the empty date
};
// Local date and time of the most recently modified file in the folder's tree.
NewestFileTime GETNEWESTDATEANDTIMEOFFILEINDIR(std::string_view cFolder);
// Local date and "HH:MM:SS" of a file time.
NewestFileTime fileDateAndTime(std::chrono::system_clock::time_point when);

// Path texts; they do not touch the disk.
std::string EXTENSION(std::string_view cPath); // "a/Kontrola.dbf" -> "dbf"; none -> ""
// True when cExt equals, ignoring case, one entry of the "|" list. Empty
// entries match nothing: a list ending in "|" does not make files without an
// extension match, so such files are never taken for temporary ones.
bool ISEXTENSION(std::string_view cExt, std::string_view cList);
std::string FILENAME(std::string_view cPath);                 // "a/b/c.zip" -> "c.zip"
std::string FILENAMEWITHOUTEXTENSION(std::string_view cPath); // "a/b/c.zip" -> "a/b/c"
std::string PATH(std::string_view cPath);                     // "a/b/c.zip" -> "a/b/"; "c.zip" -> ""
// A text usable as a file name: characters a file name cannot hold become
// '_', surrounding blanks go.
std::string safeFileName(std::string_view text);
std::string NORMALIZEDIR(std::string_view cDir); // "a/b/" -> "a/b"; "/" stays

// The path as the rest of the system can open it directly: '\' becomes '/'
// and every existing component takes its spelling on disk.
std::string SAFEPATH(std::string_view cPath);

// Current folder, full, without a trailing separator.
std::string CURDIREX();
// The system's temporary folder, without a trailing separator.
std::string GETTEMPFOLDER();

// Local date on which a file was created (see os::creationTime); the empty
// date when the file is missing.
Date fileCreationDate(std::string_view path);

// Whole-file reading and writing.
class PLIK {
public:
    // The file's whole contents, or nothing when it cannot be read.
    std::optional<std::string> wczytaj(std::string_view cPath) const;
    // Replaces the file's whole contents atomically; false on failure.
    static bool zapiszPlik(std::string_view cPath, std::string_view cText);
};

} // namespace zv
