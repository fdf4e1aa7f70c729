#include "platform/services/Archive.h"

#include "platform/os/Durability.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/File.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/os/Process.h"
#include "platform/os/SystemErrorText.h"
#include "platform/services/ArchiveInternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace zv {

namespace {

// A failed file-system call in words, in place of the library's English.
std::string systemError(const std::error_code &ec)
{
    return os::systemErrorText(ec.value());
}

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
    Result<os::File> file = os::File::open(path.string(), os::OpenMode::Read);
    if (!file)
        return file.status();
    return file->sync();
}

// The parts of an entry name: "\\" and "/" separate them; empty and "."
// parts drop out.
std::vector<std::string> entryParts(const std::string &name)
{
    std::string n = name;
    std::replace(n.begin(), n.end(), '\\', '/');
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= n.size()) {
        std::size_t slash = n.find('/', start);
        if (slash == std::string::npos)
            slash = n.size();
        std::string part = n.substr(start, slash - start);
        start = slash + 1;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
    }
    return parts;
}

fs::path temporaryBeside(const fs::path &archive)
{
    static std::atomic<unsigned> counter{0};
    return archive.parent_path() /
           ("." + archive.filename().string() + "." + std::to_string(os::processId()) + "-" +
            std::to_string(counter++) + ".part" + archive.extension().string());
}

} // namespace

namespace archive {
ArchiveResult unpackInto(const fs::path &archivePath, const fs::path &folder, const std::string &password,
                         bool overwrite, const UnpackProgress &progress);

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
        return Status::notFound(folder.string() + ": nie ma takiego folderu");
    std::vector<Item> items;
    fs::recursive_directory_iterator it(folder, ec), end;
    if (ec)
        return Status::ioError(folder.string() + ": " + systemError(ec));
    for (; it != end; it.increment(ec)) {
        if (ec)
            return Status::ioError(folder.string() + ": " + systemError(ec));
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
            return Status::ioError(entry.path().string() + ": " + systemError(ec));
        item.mtime = toTimeT(entry.last_write_time(ec));
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.name < b.name; });
    return items;
}

Result<fs::path> Target::resolve(const std::string &name)
{
    if (!isSafeEntryName(name))
        return Status::invalidArgument("niebezpieczna nazwa wpisu \"" + name + "\"");
    fs::path result = m_folder;
    for (const std::string &part : entryParts(name)) {
        result /= part;
        std::error_code ec;
        // A link already in the target (planted, or from an earlier unpack)
        // must not carry a later entry out of it.
        if (fs::is_symlink(fs::symlink_status(result, ec)))
            return Status::invalidArgument("wpis \"" + name +
                                           "\" prowadzi przez dowiązanie w folderze docelowym");
    }
    return result;
}

void Target::begin(std::size_t entries)
{
    m_entries = entries;
    m_done = 0;
    if (m_progress)
        m_progress(0, m_entries);
}

void Target::entryDone()
{
    ++m_done;
    if (m_progress)
        m_progress(m_done, m_entries);
}

Status Target::prepare()
{
    const Status made = os::makeFolders(m_folder.string());
    if (!made.isOk() || !os::folderExists(m_folder.string()))
        return Status::ioError(m_folder.string() + ": nie można utworzyć folderu: " +
                               (made.isOk() ? std::string("w tym miejscu jest plik") : made.message()));
    return Status::ok();
}

Status Target::makeFolder(const std::string &name)
{
    Result<fs::path> path = resolve(name);
    if (!path)
        return path.status();
    return os::makeFolders(path->string());
}

Status Target::writeFile(const std::string &name, std::time_t mtime, std::uint64_t declaredSize,
                         const std::function<std::int64_t(char *, std::size_t)> &read,
                         const std::function<std::string()> &readError)
{
    Result<fs::path> resolved = resolve(name);
    if (!resolved)
        return resolved.status();
    const fs::path path = *resolved;
    std::error_code ec;
    if (Status s = os::makeFolders(path.parent_path().string()); !s.isOk())
        return s;
    if (!m_overwrite && fs::exists(fs::symlink_status(path, ec)))
        return Status::ok();
    const fs::path part = path.parent_path() / ("." + path.filename().string() + ".zvpart");
    if (fs::exists(fs::symlink_status(part, ec)))
        (void)os::removeFile(part.string()); // a dead unpacking's: the open below says why it stays
    Result<os::File> opened = os::File::open(part.string(), os::OpenMode::CreateNew);
    if (!opened)
        return opened.status();
    os::File out = std::move(opened).value();
    auto discard = [&](Status why) {
        (void)out.close();
        (void)os::removeFile(part.string()); // the failure told is `why`; a leftover part is garbage
        return why;
    };
    std::vector<char> buffer(1 << 16);
    std::uint64_t offset = 0;
    for (;;) {
        const std::int64_t n = read(buffer.data(), buffer.size());
        if (n < 0)
            return discard(Status::corruption(name + ": " + readError()));
        if (n == 0)
            break;
        if (offset + static_cast<std::uint64_t>(n) > declaredSize)
            return discard(Status::corruption(name + ": zawiera więcej danych, niż podaje archiwum"));
        if (Status s = out.writeAt(offset, buffer.data(), static_cast<std::size_t>(n)); !s.isOk())
            return discard(s);
        offset += static_cast<std::uint64_t>(n);
    }
    if (Status s = out.close(); !s.isOk())
        return discard(s);
    if (Status s = os::renamePath(part.string(), path.string()); !s.isOk())
        return discard(s);
    if (mtime > 0) {
        const auto sys = std::chrono::system_clock::from_time_t(mtime);
        fs::last_write_time(path, std::chrono::file_clock::from_sys(sys), ec);
    }
    return Status::ok();
}

namespace {

// The name as the disk sees it: "/" between parts, no "." parts, letter
// case folded; and every folder above it.
std::string diskKey(const std::string &name, std::vector<std::string> &parents)
{
    std::string key;
    for (const std::string &part : entryParts(name)) {
        if (!key.empty()) {
            parents.push_back(key);
            key += "/";
        }
        key += os::foldCase(part);
    }
    return key;
}

std::string megabytes(std::uint64_t bytes)
{
    return std::to_string((bytes >> 20) + ((bytes & ((1u << 20) - 1)) != 0)) + " MB";
}

} // namespace

bool hasControlCharacter(const std::string &name)
{
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string shownName(const std::string &name)
{
    std::string shown = name;
    std::replace_if(
        shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; },
        '?');
    return shown;
}

Status tooManyEntries(const fs::path &archive, std::size_t entries)
{
    return Status::invalidArgument(archive.string() + ": odrzucono: archiwum ma " + std::to_string(entries) +
                                   " wpisów, a dane firmy nigdy nie mają ich więcej niż " +
                                   std::to_string(kMaxEntries));
}

Status checkBeforeUnpacking(const fs::path &archive, const std::vector<EntryInfo> &entries,
                            const fs::path &target, int copies)
{
    if (entries.size() > kMaxEntries)
        return tooManyEntries(archive, entries.size());
    for (const EntryInfo &entry : entries)
        if (hasControlCharacter(entry.name))
            return Status::invalidArgument(archive.string() + ": odrzucono: nazwa wpisu \"" +
                                           shownName(entry.name) + "\" zawiera znaki sterujące");
    std::set<std::string> files, folders;
    std::uint64_t total = 0;
    for (const EntryInfo &entry : entries) {
        std::vector<std::string> parents;
        const std::string key = diskKey(entry.name, parents);
        folders.insert(parents.begin(), parents.end());
        if (entry.isFolder) {
            folders.insert(key);
            continue;
        }
        if (!files.insert(key).second)
            return Status::invalidArgument(archive.string() + ": odrzucono: wpis \"" + entry.name +
                                           "\" występuje dwukrotnie (bez względu na wielkość liter)");
        // Declared sizes are the archive's word: they must not wrap around.
        total = entry.size > UINT64_MAX - total ? UINT64_MAX : total + entry.size;
    }
    for (const std::string &folder : folders) {
        if (files.count(folder))
            return Status::invalidArgument(archive.string() + ": odrzucono: \"" + folder +
                                           "\" jest jednocześnie plikiem i folderem");
    }
    // The archive is judged on its own first, then against the disk.
    std::error_code ec;
    const std::uint64_t packed = std::max<std::uint64_t>(1, fs::file_size(archive, ec));
    if (total > kRatioFloor && total / packed > kMaxUnpackRatio)
        return Status::invalidArgument(archive.string() + ": odrzucono: archiwum o rozmiarze " +
                                       megabytes(packed) + " dałoby po rozpakowaniu " + megabytes(total) +
                                       ", a prawdziwe dane nigdy nie kompresują się tak silnie");
    Result<std::uint64_t> free = os::freeSpace(target.string());
    if (free && total > *free / static_cast<std::uint64_t>(copies))
        return Status::ioError(
            archive.string() + ": odrzucono: za mało miejsca na dysku: po rozpakowaniu potrzeba " +
            (copies > 1 ? "dwa razy po " : "") + megabytes(total) + ", wolne " + megabytes(*free));
    return Status::ok();
}

ArchiveResult unpackInto(const fs::path &archivePath, const fs::path &folder, const std::string &password,
                         bool overwrite, const UnpackProgress &progress)
{
    std::error_code ec;
    if (!fs::is_regular_file(archivePath, ec))
        return {0, Status::notFound(archivePath.string() + ": nie ma takiego archiwum")};
    Target target(folder, overwrite, progress);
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

namespace {

// The packing process of ".<name>.<pid>-<n>.part<ext>" (see temporaryBeside;
// libzip's own temporary file and the 7z list add to the end); 0 when the
// name is not one.
int packingProcess(const std::string &name)
{
    const std::size_t part = name.rfind(".part");
    if (!name.starts_with('.') || part == std::string::npos || part < 2)
        return 0;
    const std::size_t dot = name.rfind('.', part - 1);
    if (dot == std::string::npos || dot == 0)
        return 0;
    const std::string number = name.substr(dot + 1, part - dot - 1);
    const std::size_t dash = number.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == number.size() ||
        number.find_first_not_of("0123456789-") != std::string::npos)
        return 0;
    return std::atoi(number.substr(0, dash).c_str());
}

// See verifyArchive; `threads` read a ZIP's entries at once (0: one per
// processor).
ArchiveResult checkArchive(const fs::path &archivePath, const std::string &password, int expectedFiles,
                           int threads)
{
    ArchiveResult result = archiveFormatOf(archivePath) == ArchiveFormat::Zip
                               ? archive::verifyZip(archivePath, password, threads)
                               : archive::verifySevenZip(archivePath, password);
    if (result.isComplete() && expectedFiles >= 0 && result.files != expectedFiles)
        result.status =
            Status::corruption(archivePath.string() + ": liczba plików " + std::to_string(result.files) +
                               ", oczekiwano " + std::to_string(expectedFiles));
    return result;
}

} // namespace

bool isUnfinishedArchiveName(const std::string &name)
{
    return (name.starts_with('.') && name.ends_with(".zvpart")) || packingProcess(name) > 0;
}

int removeUnfinishedArchives(const std::string &folder)
{
    auto files = os::listFolder(folder, ".*", os::ListFilter::Files);
    if (!files)
        return 0;
    int removed = 0;
    for (const os::DirEntry &file : *files) {
        const int pid = packingProcess(file.name);
        if (pid > 0 && !os::processIsRunning(pid) && os::removeFile(os::joinPath(folder, file.name)).isOk())
            ++removed;
    }
    return removed;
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
    const std::vector<std::string> parts = entryParts(n);
    return !parts.empty() && std::find(parts.begin(), parts.end(), "..") == parts.end();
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
        if (!item.isFolder &&
            std::any_of(options.leftOut.begin(), options.leftOut.end(), [&item](const std::string &mask) {
                return matchesFileMask(item.path.filename().string(), mask);
            }))
            continue;
        items.push_back(std::move(item));
    }
    const int files = static_cast<int>(options.extraFiles.size()) +
                      static_cast<int>(std::count_if(items.begin(), items.end(),
                                                     [](const archive::Item &i) { return !i.isFolder; }));
    if (files == static_cast<int>(options.extraFiles.size()))
        return {0, Status::notFound(mask + ": brak plików do spakowania")};

    // What a packing that died left beside the archive goes first.
    removeUnfinishedArchives(archive.parent_path().string());
    const fs::path part = temporaryBeside(archive);
    fs::remove(part, ec);
    // Making the archive counts as one write for the fault harness (a ZIP's
    // blocks, written through the file layer, count on their own as well).
    const os::WriteFault fault = os::injectedWriteFault(part.string());
    ArchiveResult packed;
    if (fault == os::WriteFault::IoError || fault == os::WriteFault::DiskFull) {
        packed = {
            0, Status::ioError(part.string() + ": błąd zapisu: " + os::systemErrorText(os::errnoOf(fault)))};
    } else {
        packed = archiveFormatOf(archive) == ArchiveFormat::Zip ? archive::packZip(part, items, options)
                                                                : archive::packSevenZip(part, items, options);
        if (fault == os::WriteFault::Torn) {
            fs::resize_file(part, fs::file_size(part, ec) / 2, ec);
            os::dieAfterTornWrite();
        }
    }
    if (packed.isComplete()) {
        // The sync waits on the disk, the check on the processors: they run
        // at once, and the archive takes its place only when both succeeded.
        std::future<Status> synced = std::async(std::launch::async, [&part] { return syncFile(part); });
        ArchiveResult proof = checkArchive(part, options.password, files, options.threads);
        Status durable = synced.get();
        if (!proof.isComplete())
            packed = {0, Status::corruption(archive.string() + ": nowe archiwum nie przeszło sprawdzenia: " +
                                            proof.status.message())};
        else if (!durable.isOk())
            packed = {0, durable};
    }
    if (packed.isComplete()) {
        // Its name reaches the disk before anyone is told the archive is made
        // (platform/os/Durability.h, rule 2).
        Status renamed = os::renameDurably(part.string(), archive.string());
        if (!renamed.isOk())
            packed = {0, renamed};
    }
    if (!packed.isComplete()) {
        fs::remove(part, ec);
        packed.files = 0;
        return packed;
    }
    return {files, Status::ok()};
}

ArchiveResult unpackArchive(const fs::path &archivePath, const fs::path &folder, const std::string &password,
                            const UnpackProgress &progress)
{
    return archive::unpackInto(archivePath, folder, password, /*overwrite=*/true, progress);
}

ArchiveResult verifyArchive(const fs::path &archivePath, const std::string &password, int expectedFiles)
{
    return checkArchive(archivePath, password, expectedFiles, /*threads=*/0);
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
                    bool lOverwrite, const UnpackProgress &progress)
{
    return archive::unpackInto(archive::nativePath(cArchive), archive::nativePath(cFolder), cPassword,
                               lOverwrite, progress);
}

int POLICZPLIKIWZIP(const std::string &cArchive)
{
    const ArchiveResult result = countArchiveFiles(archive::nativePath(cArchive));
    return result.isComplete() ? result.files : -1;
}

} // namespace zv
