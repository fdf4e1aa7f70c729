#include "platform/os/File.h"

#include "platform/os/ErrnoStatus.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileJournal.h"
#include "platform/os/Path.h"
#include "platform/os/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace zv::os {

namespace {

// What could not be done, in the user's words; the path goes before it and
// the system's reason after it (ErrnoStatus).
constexpr const char *kOpenFailed = "nie można otworzyć pliku";
constexpr const char *kWriteFailed = "błąd zapisu";
constexpr const char *kStatFailed = "nie można sprawdzić pliku";
constexpr const char *kTruncateFailed = "nie można zmienić rozmiaru pliku";
constexpr const char *kSyncFailed = "nie można utrwalić zapisu na dysku";
constexpr const char *kLockFailed = "nie można zablokować pliku";

} // namespace

File::~File()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

File::File(File &&other) noexcept
    : m_fd(other.m_fd), m_path(std::move(other.m_path)), m_unsynced(other.m_unsynced)
{
    other.m_fd = -1;
    other.m_unsynced = false;
}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_path = std::move(other.m_path);
        m_unsynced = other.m_unsynced;
        other.m_fd = -1;
        other.m_unsynced = false;
    }
    return *this;
}

Status File::failure(const char *what) const
{
    return errnoStatus(m_path, what, errno);
}

Result<File> File::open(std::string_view path, OpenMode mode)
{
    if (path.empty())
        return Status::invalidArgument(std::string(kOpenFailed) + ": brak nazwy pliku");
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::CreateOrOpen: flags |= O_RDWR | O_CREAT; break;
    case OpenMode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    const bool creates = (flags & O_CREAT) != 0;
    // A file only opened is tried under the name given first (most are
    // spelled as on disk); another spelling is looked for when that one is
    // not there. A name that may create a file is resolved first, so that
    // another spelling already there is the one opened.
    std::string resolved = creates ? resolvePath(path) : std::string(path);
    std::optional<FolderChange> change;
    if (creates)
        change.emplace(parentPath(resolved));
    const auto openResolved = [&] {
        if (const int injected = injectedOpenFault(resolved)) {
            errno = injected;
            return -1;
        }
        int opened;
        do {
            opened = ::open(resolved.c_str(), flags, 0666);
        } while (opened < 0 && errno == EINTR);
        return opened;
    };
    // The record of changes tells a new file from one opened again.
    struct stat before;
    const bool journalNew = creates && fileJournalOn() && ::lstat(resolved.c_str(), &before) != 0;
    int fd = openResolved();
    if (fd < 0 && errno == ENOENT && !creates) {
        if (std::string other = resolvePath(path); other != resolved) {
            resolved = std::move(other);
            fd = openResolved();
        } else {
            errno = ENOENT;
        }
    }
    if (fd < 0)
        return errnoStatus(resolved, kOpenFailed, errno);
    if (change)
        change->added(baseName(resolved));
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Status::invalidArgument(resolved + ": " + kOpenFailed + ": " + systemErrorText(EISDIR));
    }
    if (journalNew) {
        journal::created(fd, resolved);
    } else if (mode != OpenMode::Read) {
        journal::opened(fd, resolved);
        if (mode == OpenMode::CreateTruncate)
            journal::truncated(fd, 0);
    }
    return File(fd, resolved);
}

Result<size_t> File::readAt(uint64_t offset, void *buffer, size_t n) const
{
    assert(isOpen() && "read from a closed file");
    if (const int injected = injectedReadFault(m_path, offset, n))
        return errnoStatus(m_path, "błąd odczytu", injected);
    size_t done = 0;
    auto *out = static_cast<char *>(buffer);
    while (done < n) {
        const ssize_t got = ::pread(m_fd, out + done, n - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failure("błąd odczytu");
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

Status File::writeAt(uint64_t offset, const void *data, size_t n)
{
    assert(isOpen() && "write to a closed file");
    if (shouldFail(FaultPoint::Write))
        return errnoStatus(m_path, kWriteFailed, EIO);
    const WriteFault fault = injectedWriteFault(m_path);
    if (fault == WriteFault::IoError || fault == WriteFault::DiskFull)
        return errnoStatus(m_path, kWriteFailed, errnoOf(fault));
    // A torn write: half of the bytes reach the file, then the process dies.
    const size_t limit = fault == WriteFault::Torn ? n / 2 : n;
    m_unsynced = true;
    size_t done = 0;
    const auto *in = static_cast<const char *>(data);
    while (done < limit) {
        const ssize_t put = ::pwrite(m_fd, in + done, limit - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return failure(kWriteFailed);
        }
        done += static_cast<size_t>(put);
    }
    journal::wrote(m_fd, offset, data, limit);
    if (fault == WriteFault::Torn)
        dieAfterTornWrite();
    return Status::ok();
}

Result<uint64_t> File::size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return failure(kStatFailed);
    return static_cast<uint64_t>(st.st_size);
}

namespace {

FileStamp stampFrom(const struct stat &st)
{
    const auto ns = [](const timespec &t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec); };
    return FileStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size), ns(st.st_mtim),
                     ns(st.st_ctim)};
}

} // namespace

Result<FileStamp> File::stamp() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0)
        return failure(kStatFailed);
    return stampFrom(st);
}

bool FileStamp::settled() const
{
    constexpr int64_t kGranularityNs = 2'000'000'000;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t nowNs = int64_t(now.tv_sec) * 1000000000 + int64_t(now.tv_nsec);
    return nowNs - std::max(modifiedNs, changedNs) > kGranularityNs;
}

Result<FileStamp> stampOf(std::string_view path)
{
    struct stat st;
    if (::stat(std::string(path).c_str(), &st) != 0)
        return errnoStatus(std::string(path), kStatFailed, errno);
    return stampFrom(st);
}

Status File::truncate(uint64_t size)
{
    if (shouldFail(FaultPoint::Write))
        return errnoStatus(m_path, kTruncateFailed, EIO);
    if (const WriteFault fault = injectedWriteFault(m_path); fault == WriteFault::Torn) {
        dieAfterTornWrite();
    } else if (fault != WriteFault::None) {
        // A full disk still lets a file shrink: that frees space.
        const Result<uint64_t> now = this->size();
        if (fault != WriteFault::DiskFull || !now || size > *now)
            return errnoStatus(m_path, kTruncateFailed, errnoOf(fault));
    }
    int rc;
    do {
        rc = ::ftruncate(m_fd, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    m_unsynced = true;
    if (rc != 0)
        return failure(kTruncateFailed);
    journal::truncated(m_fd, size);
    return Status::ok();
}

Status File::sync()
{
    if (shouldFail(FaultPoint::Sync))
        return errnoStatus(m_path, kSyncFailed, EIO);
    if (::fsync(m_fd) != 0)
        return failure(kSyncFailed);
    m_unsynced = false;
    journal::synced(m_fd);
    return Status::ok();
}

void File::startWriteback(uint64_t offset, uint64_t n)
{
    // A hint: the sync that makes the data count comes later and tells its
    // own failure.
    ::sync_file_range(m_fd, static_cast<off_t>(offset), static_cast<off_t>(n), SYNC_FILE_RANGE_WRITE);
}

Status File::close()
{
    if (m_fd < 0)
        return Status::ok();
    const int fd = m_fd;
    m_fd = -1;
    // The descriptor is gone even when close reports an error; report it anyway
    // (NFS reports delayed write errors here).
    return ::close(fd) == 0 ? Status::ok() : failure("nie można zamknąć pliku");
}

Status File::lock(uint64_t offset, uint64_t length, LockKind kind, std::chrono::milliseconds wait)
{
    assert(isOpen() && "lock on a closed file");
    struct flock fl {};
    fl.l_type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    if (wait < std::chrono::milliseconds::zero()) {
        while (::fcntl(m_fd, F_OFD_SETLKW, &fl) != 0) {
            if (errno != EINTR)
                return failure(kLockFailed);
        }
        return Status::ok();
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
            return Status::ok();
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EACCES)
            return failure(kLockFailed);
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return Status::busy(m_path + ": " + kLockFailed + ": bajty " + std::to_string(offset) + "+" +
                                std::to_string(length) + " są już zablokowane");
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

Status File::unlock(uint64_t offset, uint64_t length)
{
    assert(isOpen() && "unlock on a closed file");
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    return ::fcntl(m_fd, F_OFD_SETLK, &fl) == 0 ? Status::ok() : failure("nie można odblokować pliku");
}

std::string lockBesideName(std::string_view fileName)
{
    return "." + std::string(fileName) + ".lock";
}

Result<File> lockBeside(std::string_view path, std::chrono::milliseconds wait)
{
    const std::string target = resolvePath(path);
    auto file =
        File::open(joinPath(parentPath(target), lockBesideName(baseName(target))), OpenMode::CreateOrOpen);
    if (!file)
        return file.status();
    if (Status s = file->lock(0, 0, LockKind::Exclusive, wait); !s)
        return s;
    return file;
}

} // namespace zv::os
