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

// Refuses, before anything is written: two entries that would land on one
// file (names compared as the disk does, letter case ignored, or a file
// where a folder must be), more data than the target's disk has free, and a
// ratio past kMaxUnpackRatio. `copies`: how many times the data land on
// the target's disk on the way.
Status checkBeforeUnpacking(const std::filesystem::path &archive, const std::vector<EntryInfo> &entries,
                            const std::filesystem::path &target, int copies = 1);

// Writes unpacked entries under one folder; every name is checked first.
class Target {
public:
    Target(std::filesystem::path folder, bool overwrite) : m_folder(std::move(folder)), m_overwrite(overwrite)
    {}

    const std::filesystem::path &folder() const { return m_folder; }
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
