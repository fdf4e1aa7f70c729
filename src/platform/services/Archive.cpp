#include "platform/services/Archive.h"

#include "platform/os/Path.h"
#include "platform/services/ArchiveInternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zv {

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasWildcard(const std::string &text)
{
    return text.find_first_of("*?") != std::string::npos;
}

std::time_t toTimeT(fs::file_time_type t)
{
    return std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::file_clock::to_sys(t)));
}

// Makes the bytes of a finished archive durable before it takes the place of
// the old one.
Status syncFile(const fs::path &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::ioError(path.string() + ": " + std::strerror(errno));
    const int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0)
        return Status::ioError(path.string() + ": sync: " + std::strerror(errno));
    return Status::ok();
}

fs::path temporaryBeside(const fs::path &archive)
{
    static std::atomic<unsigned> counter{0};
    return archive.parent_path() / ("." + archive.filename().string() + "." + std::to_string(::getpid()) +
                                    "-" + std::to_string(counter++) + ".part" + archive.extension().string());
}

} // namespace

namespace archive {
ArchiveResult unpackInto(const fs::path &archivePath, const fs::path &folder, const std::string &password,
                         bool overwrite);

fs::path nativePath(const std::string &text)
{
    std::string s = text;
    std::replace(s.begin(), s.end(), '\\', '/');
    // Names written on Windows may differ from the disk's in letter case.
    return fs::path(os::resolvePath(s));
}

void splitMask(const std::string &mask, fs::path &folder, std::string &pattern)
{
    std::string m = mask;
    std::replace(m.begin(), m.end(), '\\', '/');
    const std::size_t slash = m.rfind('/');
    std::string last = slash == std::string::npos ? m : m.substr(slash + 1);
    if (!hasWildcard(last)) {
        std::error_code ec;
        if (fs::is_directory(nativePath(m), ec)) {
            folder = nativePath(m);
            pattern = "*";
            return;
        }
    }
    folder = slash == std::string::npos ? fs::path(".") : nativePath(m.substr(0, slash + 1));
    if (folder.empty())
        folder = "/";
    pattern = last;
}

Result<std::vector<Item>> listItems(const fs::path &folder, const std::string &pattern, bool recurse)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Status::notFound(folder.string() + ": no such folder");
    std::vector<Item> items;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec)
        return Status::ioError(folder.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec)
            return Status::ioError(folder.string() + ": " + ec.message());
        const fs::directory_entry &entry = *it;
        const std::string name = entry.path().lexically_relative(folder).generic_string();
        if (entry.is_symlink(ec) && entry.is_directory(ec)) {
            // A linked folder may lead anywhere, even into itself.
            it.disable_recursion_pending();
            continue;
        }
        if (entry.is_directory(ec)) {
            if (!recurse) {
                it.disable_recursion_pending();
                continue;
            }
            Item item;
            item.name = name;
            item.path = entry.path();
            item.isFolder = true;
            item.mtime = toTimeT(entry.last_write_time(ec));
            items.push_back(std::move(item));
            continue;
        }
        if (!entry.is_regular_file(ec))
            continue;
        if (!matchesFileMask(entry.path().filename().string(), pattern))
            continue;
        Item item;
        item.name = name;
        item.path = entry.path();
        item.size = entry.file_size(ec);
        if (ec)
            return Status::ioError(entry.path().string() + ": " + ec.message());
        item.mtime = toTimeT(entry.last_write_time(ec));
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}

Result<fs::path> Target::resolve(const std::string &name)
{
    if (!isSafeEntryName(name))
        return Status::invalidArgument("unsafe entry name \"" + name + "\"");
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    fs::path result = m_folder;
    std::size_t start = 0;
    while (start <= n.size()) {
        std::size_t slash = n.find('/', start);
        if (slash == std::string::npos)
            slash = n.size();
        const std::string part = n.substr(start, slash - start);
        start = slash + 1;
        if (part.empty() || part == ".")
            continue;
        result /= part;
        std::error_code ec;
        // A link already in the target (planted, or from an earlier unpack)
        // must not carry a later entry out of it.
        if (fs::is_symlink(fs::symlink_status(result, ec)))
            return Status::invalidArgument("entry \"" + name + "\" passes through a link in the target");
    }
    return result;
}

Status Target::prepare()
{
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec || !fs::is_directory(m_folder))
        return Status::ioError(m_folder.string() + ": cannot create the folder: " + ec.message());
    return Status::ok();
}

Status Target::makeFolder(const std::string &name)
{
    Result<fs::path> path = resolve(name);
    if (!path)
        return path.status();
    std::error_code ec;
    fs::create_directories(*path, ec);
    if (ec)
        return Status::ioError(path->string() + ": " + ec.message());
    return Status::ok();
}

Status Target::writeFile(const std::string &name, std::time_t mtime,
                         const std::function<std::int64_t(char *, std::size_t)> &read,
                         const std::function<std::string()> &readError)
{
    Result<fs::path> resolved = resolve(name);
    if (!resolved)
        return resolved.status();
    const fs::path path = *resolved;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec)
        return Status::ioError(path.parent_path().string() + ": " + ec.message());
    if (!m_overwrite && fs::exists(fs::symlink_status(path, ec)))
        return Status::ok();
    const fs::path part = path.parent_path() / ("." + path.filename().string() + ".zvpart");
    fs::remove(part, ec);
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> out(std::fopen(part.c_str(), "wbx"), &std::fclose);
    if (!out)
        return Status::ioError(part.string() + ": " + std::strerror(errno));
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const std::int64_t n = read(buffer.data(), buffer.size());
        if (n < 0) {
            out.reset();
            fs::remove(part, ec);
            return Status::corruption(name + ": " + readError());
        }
        if (n == 0)
            break;
        if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(n), out.get()) !=
            static_cast<std::size_t>(n)) {
            const std::string why = std::strerror(errno);
            out.reset();
            fs::remove(part, ec);
            return Status::ioError(path.string() + ": " + why);
        }
    }
    if (std::fclose(out.release()) != 0) {
        fs::remove(part, ec);
        return Status::ioError(path.string() + ": " + std::strerror(errno));
    }
    fs::rename(part, path, ec);
    if (ec) {
        fs::remove(part, ec);
        return Status::ioError(path.string() + ": " + ec.message());
    }
    if (mtime > 0) {
        const auto sys = std::chrono::system_clock::from_time_t(mtime);
        fs::last_write_time(path, std::chrono::file_clock::from_sys(sys), ec);
    }
    return Status::ok();
}

ArchiveResult unpackInto(const fs::path &archivePath, const fs::path &folder, const std::string &password,
                         bool overwrite)
{
    std::error_code ec;
    if (!fs::is_regular_file(archivePath, ec))
        return {0, Status::notFound(archivePath.string() + ": no such archive")};
    Target target(folder, overwrite);
    if (Status s = target.prepare(); !s.isOk())
        return {0, s};
    return archiveFormatOf(archivePath) == ArchiveFormat::Zip ? unpackZip(archivePath, target, password)
                                                              : unpackSevenZip(archivePath, target, password);
}

} // namespace archive

ArchiveFormat archiveFormatOf(const fs::path &archive)
{
    std::string ext = archive.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), asciiLower);
    return ext == ".7z" ? ArchiveFormat::SevenZip : ArchiveFormat::Zip;
}

bool isSafeEntryName(const std::string &name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.front() == '/')
        return false;
    // "C:..." is a drive on Windows, whatever follows.
    if (n.size() >= 2 && n[1] == ':' && std::isalpha(static_cast<unsigned char>(n[0])))
        return false;
    bool anyPart = false;
    std::size_t start = 0;
    while (start <= n.size()) {
        std::size_t slash = n.find('/', start);
        if (slash == std::string::npos)
            slash = n.size();
        const std::string part = n.substr(start, slash - start);
        start = slash + 1;
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            anyPart = true;
    }
    return anyPart;
}

bool matchesFileMask(const std::string &name, const std::string &pattern)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    // Iterative wildcard match with one back-tracking point per "*".
    std::size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

ArchiveResult packArchive(const fs::path &archive, const std::string &mask, const PackOptions &options)
{
    fs::path folder;
    std::string pattern;
    archive::splitMask(mask, folder, pattern);
    Result<std::vector<archive::Item>> listed = archive::listItems(folder, pattern, options.recurse);
    if (!listed)
        return {0, listed.status()};
    std::vector<archive::Item> items;
    // The archive may lie inside the folder it packs; it never packs itself.
    std::error_code ec;
    for (archive::Item &item : *listed) {
        if (!item.isFolder && fs::equivalent(item.path, archive, ec))
            continue;
        if (item.path.filename().string().starts_with("." + archive.filename().string() + "."))
            continue;
        items.push_back(std::move(item));
    }
    const int files = static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const archive::Item &i) { return !i.isFolder; }));
    if (files == 0)
        return {0, Status::notFound(mask + ": no files to pack")};

    const fs::path part = temporaryBeside(archive);
    fs::remove(part, ec);
    const ArchiveFormat format = archiveFormatOf(archive);
    ArchiveResult packed = format == ArchiveFormat::Zip ? archive::packZip(part, items, options)
                                                        : archive::packSevenZip(part, items, options);
    if (packed.isComplete()) {
        ArchiveResult proof = verifyArchive(part, options.password, files);
        if (!proof.isComplete())
            packed = {0, Status::corruption(archive.string() +
                                            ": the new archive failed its check: " + proof.status.message())};
    }
    if (packed.isComplete()) {
        Status synced = syncFile(part);
        if (!synced.isOk())
            packed = {0, synced};
    }
    if (packed.isComplete()) {
        fs::rename(part, archive, ec);
        if (ec)
            packed = {0, Status::ioError(archive.string() + ": " + ec.message())};
    }
    if (!packed.isComplete()) {
        fs::remove(part, ec);
        packed.files = 0;
        return packed;
    }
    return {files, Status::ok()};
}

ArchiveResult unpackArchive(const fs::path &archivePath, const fs::path &folder, const std::string &password)
{
    return archive::unpackInto(archivePath, folder, password, /*overwrite=*/true);
}

ArchiveResult verifyArchive(const fs::path &archivePath, const std::string &password, int expectedFiles)
{
    ArchiveResult result = archiveFormatOf(archivePath) == ArchiveFormat::Zip
                               ? archive::verifyZip(archivePath, password)
                               : archive::verifySevenZip(archivePath, password);
    if (result.isComplete() && expectedFiles >= 0 && result.files != expectedFiles)
        result.status = Status::corruption(archivePath.string() + ": holds " + std::to_string(result.files) +
                                           " files, " + std::to_string(expectedFiles) + " expected");
    return result;
}

ArchiveResult countArchiveFiles(const fs::path &archivePath)
{
    return archiveFormatOf(archivePath) == ArchiveFormat::Zip ? archive::countZip(archivePath)
                                                              : archive::countSevenZip(archivePath);
}

int ZIP(const std::string &cArchive, const std::string &cMask, const std::string &cPassword, bool lRecurse,
        bool /*lDaily*/)
{
    PackOptions options;
    options.password = cPassword;
    options.recurse = lRecurse;
    const ArchiveResult result = packArchive(archive::nativePath(cArchive), cMask, options);
    return result.isComplete() ? result.files : 0;
}

ArchiveResult UNZIP(const std::string &cArchive, const std::string &cFolder, const std::string &cPassword,
                    bool lOverwrite)
{
    return archive::unpackInto(archive::nativePath(cArchive), archive::nativePath(cFolder), cPassword,
                               lOverwrite);
}

int POLICZPLIKIWZIP(const std::string &cArchive)
{
    const ArchiveResult result = countArchiveFiles(archive::nativePath(cArchive));
    return result.isComplete() ? result.files : -1;
}

} // namespace zv
