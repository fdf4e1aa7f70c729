#include "platform/os/FileSystem.h"

#include "platform/os/ErrnoStatus.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/File.h"
#include "platform/os/FileJournal.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zv::os {

namespace {

// What could not be done, in the user's words (see ErrnoStatus).
constexpr const char *kRenameFailed = "nie można zmienić nazwy";
constexpr const char *kMakeFolderFailed = "nie można utworzyć folderu";

TimePoint toTimePoint(const struct timespec &ts)
{
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(ts.tv_sec) +
                                                                     std::chrono::nanoseconds(ts.tv_nsec)));
}

Result<struct stat> statFollow(std::string_view path)
{
    constexpr const char *kStatFailed = "nie można sprawdzić pliku";
    if (path.empty())
        return errnoStatus(std::string(path), kStatFailed, ENOENT);
    // Most names are spelled as on disk: one call. Another spelling is
    // looked for only when that one is not there.
    struct stat st;
    const std::string given(path);
    if (::stat(given.c_str(), &st) == 0)
        return st;
    const int givenError = errno;
    bool found = false;
    const std::string resolved = resolvePath(path, found);
    if (!found || resolved == given)
        return errnoStatus(given, kStatFailed, givenError);
    if (::stat(resolved.c_str(), &st) != 0)
        return errnoStatus(given, kStatFailed, errno);
    return st;
}

std::string temporaryNameBeside(const std::string &target)
{
    static std::atomic<unsigned> counter{0};
    return joinPath(parentPath(target), "." + baseName(target) + ".tmp-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter++));
}

Status renameResolved(const std::string &from, const std::string &to)
{
    if (shouldFail(FaultPoint::Rename))
        return errnoStatus(from, kRenameFailed, EIO);
    // A rename is not torn: the process dies before it.
    if (const WriteFault fault = injectedWriteFault(to); fault == WriteFault::Torn)
        dieAfterTornWrite();
    else if (fault != WriteFault::None)
        return errnoStatus(from, kRenameFailed, errnoOf(fault));
    const std::string fromFolder = parentPath(from), toFolder = parentPath(to);
    FolderChange change(fromFolder);
    std::optional<FolderChange> toChange;
    if (toFolder != fromFolder)
        toChange.emplace(toFolder);
    if (::rename(from.c_str(), to.c_str()) != 0)
        return errnoStatus(from + " -> " + to, kRenameFailed, errno);
    journal::renamed(from, to);
    change.removed(baseName(from));
    (toChange ? *toChange : change).added(baseName(to));
    return Status::ok();
}

// Removes a file the layer wrote, noting it in its folder's listing.
void unlinkNoted(const std::string &path)
{
    FolderChange change(parentPath(path));
    if (::unlink(path.c_str()) == 0) {
        change.removed(baseName(path));
        journal::removed(path);
    }
}

// Writes `contents` beside `target`, syncs it, keeps `mode` and `mtime` when
// given, and renames it over the target; see invariants (1)-(3) in the header.
Status writeBesideAndRename(const std::string &target, std::string_view contents, mode_t mode, bool keepMode,
                            const struct timespec *mtime, FolderSync folderSync = FolderSync::Now)
{
    removeStaleTemporaryFiles(parentPath(target), baseName(target));
    const std::string temp = temporaryNameBeside(target);
    auto opened = File::open(temp, OpenMode::CreateNew);
    if (!opened)
        return opened.status();
    File file = std::move(opened).value();
    auto fail = [&](Status status) {
        (void)file.close();
        unlinkNoted(temp);
        return status;
    };
    if (Status s = file.writeAt(0, contents); !s)
        return fail(std::move(s));
    if (keepMode && ::chmod(temp.c_str(), mode & 07777) != 0)
        return fail(errnoStatus(temp, "nie można ustawić uprawnień pliku", errno));
    if (mtime) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *mtime};
        if (::utimensat(AT_FDCWD, temp.c_str(), times, 0) != 0)
            return fail(errnoStatus(temp, "nie można ustawić daty pliku", errno));
    }
    if (Status s = file.sync(); !s)
        return fail(std::move(s));
    if (Status s = file.close(); !s)
        return fail(std::move(s));
    if (Status s = renameResolved(temp, target); !s) {
        unlinkNoted(temp);
        return s;
    }
    return folderSync == FolderSync::Now ? syncFolder(parentPath(target)) : Status::ok();
}

} // namespace

Status syncFolder(std::string_view folderIn)
{
    const std::string folder = resolvePath(folderIn);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errnoStatus(folder, "nie można otworzyć folderu", errno);
    // An injected failure is an I/O error, whatever errno holds.
    const int err = shouldFail(FaultPoint::Sync) ? EIO : ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err)
        return errnoStatus(folder, "nie można utrwalić zmian folderu na dysku", err);
    journal::folderSynced(folder);
    return Status::ok();
}

bool exists(std::string_view path)
{
    bool found = false;
    (void)resolvePath(path, found);
    return found;
}

bool fileExists(std::string_view path)
{
    auto st = statFollow(path);
    return st && !S_ISDIR(st->st_mode);
}

bool folderExists(std::string_view path)
{
    auto st = statFollow(path);
    return st && S_ISDIR(st->st_mode);
}

bool isOwnRealFolder(std::string_view path)
{
    struct stat st {};
    return ::lstat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

Result<uint64_t> fileSize(std::string_view path)
{
    auto st = statFollow(path);
    if (!st)
        return st.status();
    return static_cast<uint64_t>(st->st_size);
}

Result<uint64_t> freeSpace(std::string_view path)
{
    std::string folder = resolvePath(path.empty() ? std::string_view(".") : path);
    struct statvfs fs {};
    while (::statvfs(folder.c_str(), &fs) != 0) {
        if (errno != ENOENT || folder == "/" || folder == ".")
            return errnoStatus(folder, "nie można sprawdzić wolnego miejsca na dysku", errno);
        folder = parentPath(folder);
    }
    return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

Result<TimePoint> modificationTime(std::string_view path)
{
    auto st = statFollow(path);
    if (!st)
        return st.status();
    return toTimePoint(st->st_mtim);
}

Result<TimePoint> creationTime(std::string_view path)
{
    const std::string resolved = resolvePath(path);
    struct statx sx {};
    if (!path.empty() &&
        ::statx(AT_FDCWD, resolved.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_CTIME, &sx) == 0) {
        if (sx.stx_mask & STATX_BTIME)
            return toTimePoint(
                {static_cast<time_t>(sx.stx_btime.tv_sec), static_cast<long>(sx.stx_btime.tv_nsec)});
    }
    auto st = statFollow(path);
    if (!st)
        return st.status();
    return std::min(toTimePoint(st->st_ctim), toTimePoint(st->st_mtim));
}

Result<std::vector<DirEntry>> listFolder(std::string_view folder, std::string_view mask, ListFilter filter)
{
    const std::string resolved = folder.empty() ? std::string(".") : resolvePath(folder);
    const std::string_view named = std::string_view(resolved).substr(0, resolved.find_last_not_of('/') + 1);
    if (const int fault = injectedOpenFault(named))
        return errnoStatus(resolved, "nie można odczytać zawartości folderu", fault);
    DIR *dir = ::opendir(resolved.c_str());
    if (!dir)
        return errnoStatus(resolved, "nie można odczytać zawartości folderu", errno);
    std::vector<DirEntry> out;
    // readdir ends a listing it could not finish as it ends a whole one:
    // only errno tells them apart, and a part of a folder is no listing.
    for (;;) {
        errno = 0;
        const dirent *e = ::readdir(dir);
        if (!e) {
            const int error = errno;
            if (error == 0)
                break;
            ::closedir(dir);
            return errnoStatus(resolved, "nie można odczytać zawartości folderu", error);
        }
        const std::string_view name = e->d_name;
        if (name == "." || name == ".." || !matchesMask(mask, name))
            continue;
        DirEntry entry;
        entry.name = std::string(name);
        struct stat st;
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // vanished meanwhile
        entry.link = S_ISLNK(st.st_mode);
        if (entry.link)
            (void)::fstatat(::dirfd(dir), e->d_name, &st, 0);
        entry.kind = S_ISDIR(st.st_mode)   ? EntryKind::Folder
                     : S_ISREG(st.st_mode) ? EntryKind::File
                                           : EntryKind::Other;
        if ((filter == ListFilter::Files && entry.kind == EntryKind::Folder) ||
            (filter == ListFilter::Folders && entry.kind != EntryKind::Folder))
            continue;
        entry.size = static_cast<uint64_t>(st.st_size);
        entry.modified = toTimePoint(st.st_mtim);
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const DirEntry &a, const DirEntry &b) { return a.name < b.name; });
    return out;
}

namespace {

Status makeFolderOfMode(std::string_view path, mode_t mode)
{
    if (path.empty())
        return Status::invalidArgument(std::string(kMakeFolderFailed) + ": brak nazwy folderu");
    const std::string resolved = resolvePath(path);
    FolderChange change(parentPath(resolved));
    if (::mkdir(resolved.c_str(), mode) == 0) {
        change.added(baseName(resolved));
        journal::folderMade(resolved);
        return Status::ok();
    }
    const int err = errno;
    if (err == EEXIST && folderExists(resolved))
        return Status::ok();
    return errnoStatus(resolved, kMakeFolderFailed, err);
}

} // namespace

Status makeFolder(std::string_view path)
{
    return makeFolderOfMode(path, 0777);
}

Status makePrivateFolder(std::string_view path)
{
    return makeFolderOfMode(path, 0700);
}

Status makeFolders(std::string_view path)
{
    if (path.empty())
        return Status::invalidArgument(std::string(kMakeFolderFailed) + ": brak nazwy folderu");
    const std::string resolved = resolvePath(path);
    for (size_t pos = resolved.find('/', 1); pos != std::string::npos; pos = resolved.find('/', pos + 1)) {
        const std::string prefix = resolved.substr(0, pos);
        FolderChange change(parentPath(prefix));
        if (::mkdir(prefix.c_str(), 0777) == 0) {
            change.added(baseName(prefix));
            journal::folderMade(prefix);
        } else if (errno != EEXIST)
            return errnoStatus(prefix, kMakeFolderFailed, errno);
    }
    return makeFolder(resolved);
}

Status removeFolder(std::string_view path)
{
    bool found = false;
    const std::string resolved = resolvePath(path, found);
    FolderChange change(parentPath(resolved));
    if (path.empty() || ::rmdir(resolved.c_str()) != 0)
        return errnoStatus(std::string(path), "nie można usunąć folderu", path.empty() ? ENOENT : errno);
    change.removed(baseName(resolved));
    journal::folderRemoved(resolved);
    return Status::ok();
}

Status removeFile(std::string_view path)
{
    bool found = false;
    const std::string resolved = resolvePath(path, found);
    FolderChange change(parentPath(resolved));
    if (path.empty() || ::unlink(resolved.c_str()) != 0)
        return errnoStatus(std::string(path), "nie można usunąć pliku", path.empty() ? ENOENT : errno);
    change.removed(baseName(resolved));
    journal::removed(resolved);
    return Status::ok();
}

Status renamePath(std::string_view from, std::string_view to)
{
    bool found = false;
    const std::string source = resolvePath(from, found);
    if (!found)
        return Status::notFound(std::string(from) + ": " + kRenameFailed +
                                ": nie ma takiego pliku ani folderu");
    if (to.empty())
        return Status::invalidArgument(source + ": " + kRenameFailed + ": brak nowej nazwy");
    return renameResolved(source, resolvePath(to));
}

Status copyFile(std::string_view from, std::string_view to)
{
    auto contents = readWholeFile(from);
    if (!contents)
        return contents.status();
    auto st = statFollow(from);
    if (!st)
        return st.status();
    if (to.empty())
        return Status::invalidArgument(std::string(from) + ": nie można skopiować pliku: brak nazwy kopii");
    return writeBesideAndRename(resolvePath(to), *contents, st->st_mode, /*keepMode=*/true, &st->st_mtim);
}

Status replaceFileAtomically(std::string_view path, std::string_view contents, FolderSync folderSync)
{
    if (path.empty())
        return Status::invalidArgument("nie można zapisać pliku: brak nazwy pliku");
    const std::string target = resolvePath(path);
    struct stat st;
    const bool hadTarget = ::stat(target.c_str(), &st) == 0;
    return writeBesideAndRename(target, contents, hadTarget ? st.st_mode : 0, hadTarget, nullptr, folderSync);
}

Status replaceOwnerOnlyFile(std::string_view path, std::string_view contents)
{
    if (path.empty())
        return Status::invalidArgument("nie można zapisać pliku: brak nazwy pliku");
    return writeBesideAndRename(resolvePath(path), contents, S_IRUSR | S_IWUSR, /*keepMode=*/true, nullptr);
}

namespace {

// The writer of a temporary file (1) or of a set of new files; 0 when the
// name is neither.
int temporaryFileWriter(std::string_view name)
{
    size_t mark = name.rfind(".tmp-");
    std::string_view tail;
    if (mark != std::string_view::npos) {
        tail = name.substr(mark + 5); // "<pid>-<n>"
    } else if ((mark = name.rfind(".new-")) != std::string_view::npos) {
        tail = name.substr(mark + 5); // "<pid>-<n>.<extension>"
        tail = tail.substr(0, tail.find('.'));
    }
    if (!name.starts_with('.') || mark == std::string_view::npos || mark == 0)
        return 0;
    const size_t dash = tail.find('-');
    auto digits = [](std::string_view s) {
        return !s.empty() && s.size() < 10 && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1)))
        return 0;
    return std::atoi(std::string(tail.substr(0, dash)).c_str());
}

} // namespace

bool isTemporaryNameBeside(std::string_view name)
{
    return temporaryFileWriter(name) > 0;
}

std::string newFilesBase(std::string_view target)
{
    static std::atomic<unsigned> counter{0};
    const std::string name = baseName(target);
    const std::string stem = name.substr(0, name.rfind('.'));
    return joinPath(parentPath(target),
                    "." + stem + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
}

void removeStaleTemporaryFiles(std::string_view folder, std::string_view target)
{
    // A folder this process alone writes holds no other writer's files.
    if (isOwnFolder(folder))
        return;
    const std::string mask = target.empty() ? std::string(".*.tmp-*") : "." + std::string(target) + ".tmp-*";
    auto files = listFolder(folder, mask, ListFilter::Files);
    if (!files)
        return;
    for (const DirEntry &file : *files) {
        const int writer = temporaryFileWriter(file.name);
        if (writer > 0 && !processIsRunning(writer))
            (void)removeFile(joinPath(folder, file.name));
    }
}

Status syncTree(std::string_view folder)
{
    const std::string root(folder);
    auto entries = listFolder(root);
    if (!entries)
        return entries.status();
    for (const DirEntry &entry : *entries) {
        if (entry.link)
            continue;
        const std::string path = joinPath(root, entry.name);
        if (entry.kind == EntryKind::Folder) {
            if (Status s = syncTree(path); !s)
                return s;
            continue;
        }
        auto file = File::open(path, OpenMode::Read);
        if (!file)
            return file.status();
        if (Status s = file->sync(); !s)
            return s;
    }
    return syncFolder(root);
}

Result<std::string> readWholeFile(std::string_view path)
{
    auto opened = File::open(path, OpenMode::Read);
    if (!opened)
        return opened.status();
    auto size = opened->size();
    if (!size)
        return size.status();
    std::string out(static_cast<size_t>(*size), '\0');
    auto got = opened->readAt(0, out.data(), out.size());
    if (!got)
        return got.status();
    out.resize(*got);
    // A file that grew while it was read is read to its end.
    char more[65536];
    for (;;) {
        auto extra = opened->readAt(out.size(), more, sizeof more);
        if (!extra)
            return extra.status();
        if (*extra == 0)
            break;
        out.append(more, *extra);
    }
    return out;
}

} // namespace zv::os
