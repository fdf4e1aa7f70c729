// Pieces shared by the ZIP and 7z back-ends: the list of items to pack and
// the guarded writing of unpacked entries into a target folder.
#pragma once

#include "platform/services/Archive.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zv::archive {

struct Item {
    std::string name;           // relative, "/"-separated; folders end without "/"
    std::filesystem::path path; // on disk
    bool isFolder = false;
    std::uint64_t size = 0;
    std::time_t mtime = 0;
};

// Items under `folder` whose file names match `pattern`, sorted by name;
// with `recurse` every sub-folder is listed as a folder item too.
Result<std::vector<Item>> listItems(const std::filesystem::path &folder, const std::string &pattern,
                                    bool recurse);

// Splits "<folder>/<pattern>" ("\" or "/"); a mask naming a folder means
// every file in it.
void splitMask(const std::string &mask, std::filesystem::path &folder, std::string &pattern);

std::filesystem::path nativePath(const std::string &text);

// What an archive lists, for the checks before unpacking.
struct EntryInfo {
    std::string name;
    bool isFolder = false;
    std::uint64_t size = 0; // unpacked, as the archive declares it
};

// An archive whose unpacked data pass this ratio to its own size (once they
// are large enough to matter) was made to fill a disk: no real data
// compresses so well.
inline constexpr std::uint64_t kMaxUnpackRatio = 200;
inline constexpr std::uint64_t kRatioFloor = 128ull << 20;
// No data root holds this many files and folders; an archive listing more
// was made to keep the unpacking busy for hours.
inline constexpr std::size_t kMaxEntries = 100000;

// A name holding a byte below 0x20 or 0x7F: refused, and shown with "?"
// in their place.
bool hasControlCharacter(const std::string &name);
std::string shownName(const std::string &name);
// The refusal of an archive listing more entries than kMaxEntries.
Status tooManyEntries(const std::filesystem::path &archive, std::size_t entries);

// Refuses, before anything is written: more entries than kMaxEntries, a
// name holding a control character (it would land in a file name as it
// is, and in every message naming it), two entries that would land on one
// file (names compared as the disk does, letter case ignored, or a file
// where a folder must be), more data than the target's disk has free, and a
// ratio past kMaxUnpackRatio. `copies`: how many times the data land on
// the target's disk on the way.
Status checkBeforeUnpacking(const std::filesystem::path &archive, const std::vector<EntryInfo> &entries,
                            const std::filesystem::path &target, int copies = 1);

// Writes unpacked entries under one folder; every name is checked first.
class Target {
public:
    Target(std::filesystem::path folder, bool overwrite, UnpackProgress progress = {})
        : m_folder(std::move(folder)), m_overwrite(overwrite), m_progress(std::move(progress))
    {}

    const std::filesystem::path &folder() const { return m_folder; }
    // The entries to unpack, then each one written (files and folders).
    void begin(std::size_t entries);
    void entryDone();
    Status prepare();
    Status makeFolder(const std::string &name);
    // `read` fills a buffer and returns the bytes read, 0 at the end, -1 on
    // failure (with `readError` telling why). The file appears under its
    // name only when complete; one that runs past `declaredSize` (what the
    // archive said it holds) is refused.
    Status writeFile(const std::string &name, std::time_t mtime, std::uint64_t declaredSize,
                     const std::function<std::int64_t(char *, std::size_t)> &read,
                     const std::function<std::string()> &readError);

private:
    Result<std::filesystem::path> resolve(const std::string &name);

    std::filesystem::path m_folder;
    bool m_overwrite;
    UnpackProgress m_progress;
    std::size_t m_entries = 0;
    std::size_t m_done = 0;
};

// Back-ends. `pack` writes the archive at `archive` (a temporary name).
ArchiveResult packZip(const std::filesystem::path &archive, const std::vector<Item> &items,
                      const PackOptions &options);
ArchiveResult unpackZip(const std::filesystem::path &archive, Target &target, const std::string &password);
// `threads` read entries at once (0: one per processor).
ArchiveResult verifyZip(const std::filesystem::path &archive, const std::string &password, int threads = 0);
ArchiveResult countZip(const std::filesystem::path &archive);

ArchiveResult packSevenZip(const std::filesystem::path &archive, const std::vector<Item> &items,
                           const PackOptions &options);
ArchiveResult unpackSevenZip(const std::filesystem::path &archive, Target &target,
                             const std::string &password);
ArchiveResult verifySevenZip(const std::filesystem::path &archive, const std::string &password);
ArchiveResult countSevenZip(const std::filesystem::path &archive, const std::string &password = {});

} // namespace zv::archive
