// Tables kept open between their uses while a walk runs: a walk that opens
// the same few tables once per document pays for one open of each. A kept
// table is taken back only where a fresh open would give the same table:
// its folder is as it was when the table was opened (so no file was put in
// its place and no code page file appeared beside it; a folder changed too
// recently to tell is not relied on), and the file holds the records it
// held then (same size and count); the table then reads its count and its
// records from the disk again, as a fresh open does. Anything else opens
// afresh.
#pragma once

#include "platform/db/Table.h"
#include "platform/os/File.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class KeptTables {
public:
    KeptTables() = default;
    ~KeptTables();
    KeptTables(const KeptTables &) = delete;
    KeptTables &operator=(const KeptTables &) = delete;

    // What a table opened now from `path` must find again to be taken
    // back: its folder's stamp, taken before the open. Nothing when the
    // folder changed too recently to tell a later change by its stamp.
    static std::optional<os::FileStamp> folderBeforeOpen(const std::string &path);
    // A kept table of `path` standing as a fresh open with `options` would,
    // with the folder stamp it was kept with; null when there is none (a
    // kept one that no longer fits is closed).
    std::unique_ptr<Table> take(const std::string &path, const OpenOptions &options, os::FileStamp &folder);
    // Puts aside a table opened from `path` (its folder as given by
    // folderBeforeOpen) once its writes and locks are done with; a table
    // that cannot be kept is closed, and so is the one kept longest when
    // too many are. The error of any of them, if any.
    Status keep(std::string path, const os::FileStamp &folder, std::unique_ptr<Table> table);
    // Closes every kept table; the first failure of a close.
    Status closeAll();
    // Syncs every kept table written and not synced since; the first error.
    Status syncWritten();

private:
    struct Kept {
        std::string path; // as asked for
        os::FileStamp folder;
        std::unique_ptr<Table> table;
    };
    static constexpr size_t kMostKept = 16;
    std::vector<Kept> m_kept; // oldest first
};

} // namespace zv
