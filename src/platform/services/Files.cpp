#include "platform/services/Files.h"

#include "platform/os/FaultInjection.h"
#include "platform/os/FileJournal.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/runtime/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

size_t lastSeparator(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash;
}

std::string withSlashes(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool isBlank(std::string_view s)
{
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool matchesAny(const std::vector<std::string> &masks, std::string_view name)
{
    for (const auto &mask : masks)
        if (os::matchesMask(mask, name))
            return true;
    return false;
}

Date localDate(os::TimePoint when, std::string *timeText = nullptr)
{
    const time_t t = std::chrono::system_clock::to_time_t(when);
    struct tm local {};
    ::localtime_r(&t, &local);
    if (timeText) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        *timeText = buf;
    }
    return Date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

struct Entry {
    std::string name;
    bool isFolder = false; // a real folder, not a link to one
    bool isFile = false;   // a regular file, not a link to one
};

// Entries of an open folder, links reported as neither file nor folder.
std::vector<Entry> readEntries(int dirFd)
{
    std::vector<Entry> out;
    const int dupFd = ::dup(dirFd);
    if (dupFd < 0)
        return out;
    DIR *dir = ::fdopendir(dupFd);
    if (!dir) {
        ::close(dupFd);
        return out;
    }
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        out.push_back({std::string(name), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)});
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return out;
}

int openFolderAt(int parentFd, const char *name)
{
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Walks the tree below an open folder; visit(path, name, stat) for files.
template <typename Visit>
void walkFiles(int dirFd, const std::string &path, Visit &visit)
{
    const auto entries = readEntries(dirFd);
    for (const auto &e : entries)
        if (e.isFile)
            visit(dirFd, os::joinPath(path, e.name), e.name);
    for (const auto &e : entries) {
        if (!e.isFolder)
            continue;
        const int child = openFolderAt(dirFd, e.name.c_str());
        if (child < 0)
            continue;
        walkFiles(child, os::joinPath(path, e.name), visit);
        ::close(child);
    }
}

template <typename Visit>
void walkFilesOf(std::string_view folder, Visit visit)
{
    if (isBlank(folder))
        return;
    const std::string resolved = os::resolvePath(withSlashes(folder));
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Listed paths start with the folder as the caller spelled it.
    std::string prefix(folder);
    while (prefix.size() > 1 && isSeparator(prefix.back()))
        prefix.pop_back();
    walkFiles(fd, prefix, visit);
    ::close(fd);
}

// Empties the open folder except kept files; true when nothing is left.
// (`path` names the folder for the record of changes, FileJournal.h.)
bool emptyFolder(int dirFd, const std::string &path, const std::vector<std::string> &keep, bool &allRemoved)
{
    bool empty = true;
    for (const auto &e : readEntries(dirFd)) {
        const std::string entryPath = os::joinPath(path, e.name);
        if (e.isFolder) {
            const int child = openFolderAt(dirFd, e.name.c_str());
            if (child < 0) {
                allRemoved = false;
                empty = false;
                continue;
            }
            const bool childEmpty = emptyFolder(child, entryPath, keep, allRemoved);
            ::close(child);
            if (childEmpty && ::unlinkat(dirFd, e.name.c_str(), AT_REMOVEDIR) == 0) {
                os::journal::folderRemoved(entryPath);
                continue;
            }
            if (childEmpty)
                allRemoved = false;
            empty = false;
            continue;
        }
        // Files match the kept masks; links and other entries go as they are.
        if (e.isFile && matchesAny(keep, e.name)) {
            empty = false;
            continue;
        }
        if (::unlinkat(dirFd, e.name.c_str(), 0) != 0) {
            allRemoved = false;
            empty = false;
        } else {
            os::journal::removed(entryPath);
        }
    }
    return empty;
}

bool isRootFolder(const std::string &resolved)
{
    char real[PATH_MAX];
    if (!::realpath(resolved.c_str(), real))
        return false;
    return std::string_view(real) == "/";
}

} // namespace

bool COPYFILE(std::string_view cFrom, std::string_view cTo, bool lOverwrite)
{
    if (isBlank(cFrom) || isBlank(cTo))
        return false;
    const std::string from = withSlashes(cFrom), to = withSlashes(cTo);
    if (!os::fileExists(from))
        return false;
    if (!lOverwrite && os::exists(to))
        return false;
    return os::copyFile(from, to).isOk();
}

bool REMOVEDIR(std::string_view cFolder, const std::vector<std::string> &aKeep)
{
    // Keeps rule (1).
    if (isBlank(cFolder))
        return false;
    const std::string resolved = os::resolvePath(withSlashes(cFolder));
    if (resolved.find_first_not_of('/') == std::string::npos || isRootFolder(resolved))
        return false;
    struct stat st;
    if (::lstat(resolved.c_str(), &st) != 0)
        return false;
    const bool topIsLink = S_ISLNK(st.st_mode);
    // A folder the fault harness closes cannot be emptied either.
    if (os::injectedOpenFault(resolved) != 0)
        return false;
    // The folder named by the caller is opened even through a link; below it,
    // O_NOFOLLOW keeps rule (2).
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool allRemoved = true;
    const bool empty = emptyFolder(fd, resolved, aKeep, allRemoved);
    ::close(fd);
    if (!empty)
        return allRemoved;
    if (topIsLink) {
        if (::unlink(resolved.c_str()) != 0)
            return false;
        os::journal::removed(resolved);
        return allRemoved;
    }
    if (::rmdir(resolved.c_str()) != 0)
        return false;
    os::journal::folderRemoved(resolved);
    return allRemoved;
}

std::vector<std::string> GETFILESRECURSIVE(std::string_view cFolder)
{
    std::vector<std::string> out;
    walkFilesOf(cFolder, [&](int, std::string path, const std::string &) { out.push_back(std::move(path)); });
    return out;
}

int COUNTFILESINDIR(std::string_view cFolder, const std::vector<std::string> &aExcludeMasks)
{
    int count = 0;
    walkFilesOf(cFolder, [&](int, const std::string &, const std::string &name) {
        if (!matchesAny(aExcludeMasks, name))
            ++count;
    });
    return count;
}

std::uint64_t treeSize(std::string_view cFolder)
{
    std::uint64_t bytes = 0;
    if (!os::folderExists(withSlashes(cFolder))) {
        auto size = os::fileSize(withSlashes(cFolder));
        return size ? *size : 0;
    }
    walkFilesOf(cFolder, [&](int dirFd, const std::string &, const std::string &name) {
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            bytes += static_cast<std::uint64_t>(st.st_size);
    });
    return bytes;
}

std::string sizeText(std::uint64_t bytes)
{
    constexpr std::uint64_t kKilo = 1024, kMega = 1024 * 1024;
    if (bytes < kMega)
        return std::to_string((bytes + kKilo - 1) / kKilo) + " KB";
    return std::to_string((bytes + kMega - 1) / kMega) + " MB";
}

NewestFileTime GETNEWESTDATEANDTIMEOFFILEINDIR(std::string_view cFolder)
{
    std::optional<struct timespec> newest;
    walkFilesOf(cFolder, [&](int dirFd, const std::string &, const std::string &name) {
        struct stat st;
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return;
        if (!newest || st.st_mtim.tv_sec > newest->tv_sec ||
            (st.st_mtim.tv_sec == newest->tv_sec && st.st_mtim.tv_nsec > newest->tv_nsec))
            newest = st.st_mtim;
    });
    NewestFileTime out;
    if (newest)
        out.date = localDate(std::chrono::system_clock::from_time_t(newest->tv_sec), &out.time);
    return out;
}

NewestFileTime fileDateAndTime(std::chrono::system_clock::time_point when)
{
    NewestFileTime out;
    out.date = localDate(when, &out.time);
    return out;
}

std::string EXTENSION(std::string_view cPath)
{
    const std::string name = FILENAME(cPath);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool ISEXTENSION(std::string_view cExt, std::string_view cList)
{
    if (cExt.empty())
        return false;
    size_t pos = 0;
    while (pos <= cList.size()) {
        size_t end = cList.find('|', pos);
        if (end == std::string_view::npos)
            end = cList.size();
        const std::string_view entry = cList.substr(pos, end - pos);
        if (!entry.empty() && os::sameNameIgnoringCase(entry, cExt))
            return true;
        pos = end + 1;
    }
    return false;
}

std::string FILENAME(std::string_view cPath)
{
    const size_t slash = lastSeparator(cPath);
    return std::string(slash == std::string_view::npos ? cPath : cPath.substr(slash + 1));
}

std::string FILENAMEWITHOUTEXTENSION(std::string_view cPath)
{
    const size_t slash = lastSeparator(cPath);
    const size_t dot = cPath.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(cPath);
    return std::string(cPath.substr(0, dot));
}

std::string PATH(std::string_view cPath)
{
    const size_t slash = lastSeparator(cPath);
    return slash == std::string_view::npos ? std::string() : std::string(cPath.substr(0, slash + 1));
}

std::string NORMALIZEDIR(std::string_view cDir)
{
    while (cDir.size() > 1 && isSeparator(cDir.back()))
        cDir.remove_suffix(1);
    return std::string(cDir);
}

std::string SAFEPATH(std::string_view cPath)
{
    if (cPath.empty())
        return {};
    return os::resolvePath(withSlashes(cPath));
}

std::string CURDIREX()
{
    auto folder = os::currentFolder();
    return folder ? NORMALIZEDIR(*folder) : std::string();
}

std::string safeFileName(std::string_view text)
{
    std::string name(text);
    for (char &c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
            c == '|' || static_cast<unsigned char>(c) < 32)
            c = '_';
    }
    return text::trim(name);
}

std::string GETTEMPFOLDER()
{
    return NORMALIZEDIR(os::tempFolder());
}

Date fileCreationDate(std::string_view path)
{
    auto created = os::creationTime(withSlashes(path));
    return created ? localDate(*created) : Date();
}

std::optional<std::string> PLIK::wczytaj(std::string_view cPath) const
{
    if (isBlank(cPath))
        return std::nullopt;
    auto contents = os::readWholeFile(withSlashes(cPath));
    if (!contents)
        return std::nullopt;
    return std::move(contents).value();
}

bool PLIK::zapiszPlik(std::string_view cPath, std::string_view cText)
{
    if (isBlank(cPath))
        return false;
    return os::replaceFileAtomically(withSlashes(cPath), cText).isOk();
}

} // namespace zv
