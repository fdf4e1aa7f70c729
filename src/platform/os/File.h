// An open file for the table engine: positional reads and writes of whole
// spans (the caller buffers; there is no per-record system call here), size,
// truncate, sync, and cross-process locks on byte ranges.
//
// Locks are open-file-description locks: they belong to this handle, so two
// handles on one file in the same process conflict exactly as two processes
// do, and closing one handle never drops the locks of another. Locks may lie
// beyond the end of the file. A File is movable, not copyable.
#pragma once

#include "platform/os/Status.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace zv::os {

enum class OpenMode {
    Read,           // existing file, read only
    ReadWrite,      // existing file
    CreateOrOpen,   // read-write, created if missing, contents kept
    CreateTruncate, // read-write, created if missing, emptied
    CreateNew,      // read-write, fails with Busy if the file exists
};

enum class LockKind { Shared, Exclusive };

// What tells one state of a file from another: its place on the disk (a
// file put in its place has another), its size and its modification and
// status-change times.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
    // Whether its times lie further back than their granularity (a clock
    // tick, two seconds on FAT): a change made now moves them, so an equal
    // stamp later means no change meanwhile.
    bool settled() const;
};

// The stamp of the file or folder at `path` as spelled (links followed);
// NotFound when there is none.
Result<FileStamp> stampOf(std::string_view path);

class File {
public:
    // Wait without a limit for a lock.
    static constexpr std::chrono::milliseconds kWaitForever{-1};

    File() = default;
    ~File();
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;

    // The path is resolved ignoring letter case; a created file keeps the
    // given spelling of its missing components.
    static Result<File> open(std::string_view path, OpenMode mode);

    bool isOpen() const { return m_fd >= 0; }
    // The path as found on disk.
    const std::string &path() const { return m_path; }

    // Reads up to n bytes at offset; fewer only at the end of the file.
    Result<size_t> readAt(uint64_t offset, void *buffer, size_t n) const;
    // Writes all n bytes at offset, extending the file if needed.
    Status writeAt(uint64_t offset, const void *data, size_t n);
    Status writeAt(uint64_t offset, std::string_view data)
    {
        return writeAt(offset, data.data(), data.size());
    }
    Result<uint64_t> size() const;
    // What changes whenever the file is written: see FileStamp.
    Result<FileStamp> stamp() const;
    Status truncate(uint64_t size);
    // Data and metadata on disk.
    Status sync();
    // Whether this handle wrote or truncated the file since its last sync()
    // (or its open): a sync() would then have something to put on disk.
    bool hasUnsyncedWrites() const { return m_unsynced; }
    // Starts putting [offset, offset+n) on disk without waiting for it, so a
    // later sync() finds less to wait for. Advice only: sync() reports errors.
    void startWriteback(uint64_t offset, uint64_t n);
    Status close();

    // Locks [offset, offset+length); length 0 means to the end of any file
    // size, so lock(0, 0, ...) is a whole-file lock. wait 0 tries once;
    // otherwise waits up to `wait` (kWaitForever: no limit). A refused lock is
    // Busy. Locking a range again with another kind converts it.
    Status lock(uint64_t offset, uint64_t length, LockKind kind,
                std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    Status unlock(uint64_t offset, uint64_t length);

private:
    File(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    Status failure(const char *what) const;

    int m_fd = -1;
    std::string m_path;
    bool m_unsynced = false;
};

// An exclusive lock that other processes see, for work on the file `path`
// that must not interleave with theirs (read, change, replace): held while
// the returned File lives. It is taken on ".<name>.lock" beside the file,
// created when missing and never removed (a removed lock file could be
// locked twice). Busy when `wait` passes first.
Result<File> lockBeside(std::string_view path, std::chrono::milliseconds wait);

// The name of the lock file lockBeside takes for a file of this name, and a
// file mask ("*" any run of characters) that every such name matches. Lock
// files hold no data: archives of a folder leave them out.
std::string lockBesideName(std::string_view fileName);
inline constexpr const char *kLockBesideMask = ".*.lock";

} // namespace zv::os
