// Archives of whole folder trees: ZIP (AES-256 with a password) and 7z,
// chosen by the archive's extension. Packing writes a temporary file beside
// the archive, proves it (opened again, entries counted, every entry read
// and its CRC or authentication code checked) and only then puts it in the
// archive's place, so an existing archive is replaced whole or not at all.
//
// Unpacking refuses an archive with an absolute entry path, a ".." step, a
// link, a control character in a name, more entries than any data root
// holds or a name that would land outside the target folder before it writes
// anything; an I/O or checksum failure midway is reported with the number of
// files already written ("partly unpacked").
//
// Paths are UTF-8; "\" and "/" both separate folders.
#pragma once

#include "platform/runtime/Status.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

// What an archive operation did: files stored, unpacked, checked or counted,
// and why it stopped when it did not finish.
struct ArchiveResult {
    int files = 0;
    Status status;

    bool isComplete() const { return status.isOk(); }
    // Some files were written before the failure.
    bool isPartial() const { return !status.isOk() && files > 0; }
};

struct PackOptions {
    std::string password; // empty: no encryption
    bool recurse = true;  // take sub-folders too
    int threads = 0;      // 0: one per processor the process may use
    // Deflate level of ZIP entries (1-9). At 6 our archives come out smaller
    // than those of common ZIP tools at their default.
    int level = 6;
    // Files from elsewhere stored as well, at the top of the archive: entry
    // name -> file on disk, whose own name must be the entry name.
    std::vector<std::pair<std::string, std::filesystem::path>> extraFiles;
    // Masks of file names (matchesFileMask, in every sub-folder) left out:
    // files that are no data, such as lock files.
    std::vector<std::string> leftOut;
};

enum class ArchiveFormat { Zip, SevenZip };

// Told as an unpacking goes: entries written so far of all it holds.
using UnpackProgress = std::function<void(std::size_t done, std::size_t total)>;

// ".7z" (any case) is a 7z archive; everything else is ZIP.
ArchiveFormat archiveFormatOf(const std::filesystem::path &archive);

// Packs the files matching `mask`: a folder followed by a file pattern with
// "*" and "?" ("C:/Dane/*.*": every file; the pattern matches without regard
// to letter case, "*.*" also names without a dot). Entry names are relative
// to the mask's folder. Sub-folders are stored as folder entries.
ArchiveResult packArchive(const std::filesystem::path &archive, const std::string &mask,
                          const PackOptions &options = {});

// Unpacks the whole tree into `folder` (created when missing), overwriting
// files of the same name and leaving others alone.
ArchiveResult unpackArchive(const std::filesystem::path &archive, const std::filesystem::path &folder,
                            const std::string &password = {}, const UnpackProgress &progress = {});

// Opens the archive again and reads every entry; `expectedFiles` >= 0 must
// match the number of files. A caller deletes its source only after this.
ArchiveResult verifyArchive(const std::filesystem::path &archive, const std::string &password = {},
                            int expectedFiles = -1);

// Number of files (folders not counted) listed in the archive.
ArchiveResult countArchiveFiles(const std::filesystem::path &archive);

// The name of an archive being packed (".<name>.<pid>-<n>.part<ext>") or of
// an entry being unpacked (".<name>.zvpart"): left behind only by a run that
// died, and then garbage.
bool isUnfinishedArchiveName(const std::string &name);
// Removes from `folder` (not its sub-folders) the archives being packed by
// processes that no longer run on this computer.
// Returns how many it removed.
int removeUnfinishedArchives(const std::string &folder);

// An entry name that stays inside the target folder once unpacked: relative,
// no "..", no drive letter, no empty name. "\" counts as a separator.
bool isSafeEntryName(const std::string &name);

// Windows-style file mask: "*" any run, "?" one character, letter case
// ignored for ASCII; "*.*" matches every name.
bool matchesFileMask(const std::string &name, const std::string &pattern);

// The names the rest of the program calls.
//
// ZIP: number of files stored, 0 on failure (nothing then replaces an older
// archive of that name). `lRecurse` takes sub-folders; `lDaily` marks the
// daily automatic archive and changes nothing in the archive itself.
int ZIP(const std::string &cArchive, const std::string &cMask, const std::string &cPassword = {},
        bool lRecurse = true, bool lDaily = false);
ArchiveResult UNZIP(const std::string &cArchive, const std::string &cFolder,
                    const std::string &cPassword = {}, bool lOverwrite = true,
                    const UnpackProgress &progress = {});
// -1 when the archive cannot be read.
int POLICZPLIKIWZIP(const std::string &cArchive);

} // namespace zv
