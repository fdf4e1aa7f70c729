// 7z archives, through the 7z program (multi-threaded LZMA2; with a
// password AES-256 with the names encrypted too). It is started without a
// shell and gets the password on its standard input, never on its command
// line. Names are listed and checked before it unpacks, into a hidden folder
// inside the target, from which the files are moved into place.
#include "platform/os/SystemErrorText.h"
#include "platform/services/ArchiveInternal.h"
#include "platform/services/ArchiveProcess.h"
#include "platform/services/ZipErrorText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zv::archive {

namespace {

Status passwordFits(const std::string &password)
{
    if (password.find_first_of("\r\n") != std::string::npos)
        return Status::invalidArgument("hasła ze znakiem końca wiersza nie można przekazać programowi 7z");
    return Status::ok();
}

Result<ProcessOutput> runSevenZip(std::vector<std::string> args, const std::string &input,
                                  const fs::path &workingFolder = {})
{
    const fs::path program = sevenZipProgram();
    if (program.empty())
        return Status::notSupported(
            "do obsługi archiwów 7z potrzebny jest program 7z, który nie jest zainstalowany");
    args.insert(args.begin(), program.string());
    return runProgram(args, input, workingFolder);
}

// Why the 7z program failed, told from its report (in English, C locale):
// the situations a ZIP archive has too read as they do there, a failed
// system call with its Polish reason, anything else with the exit code.
std::string sevenZipErrorText(const std::string &output, int exitCode, const std::string &password)
{
    const auto says = [&output](const char *phrase) { return output.find(phrase) != std::string::npos; };
    if (says("Wrong password"))
        return zipErrorText(password.empty() ? ZIP_ER_NOPASSWD : ZIP_ER_WRONGPASSWD);
    if (says("CRC Failed"))
        return zipErrorText(ZIP_ER_CRC);
    if (says("Unexpected end of archive"))
        return zipErrorText(ZIP_ER_EOF);
    if (says("Headers Error"))
        return zipErrorText(ZIP_ER_INCONS);
    if (says("Data Error"))
        return zipErrorText(ZIP_ER_ZLIB);
    if (says("Unsupported Method"))
        return zipErrorText(ZIP_ER_COMPNOTSUPP);
    // After the damage: a cut archive does not open as one either.
    if (says("Cannot open the file as") || says("Is not archive"))
        return "to nie jest archiwum 7z";
    if (const std::size_t at = output.find("errno="); at != std::string::npos)
        return os::systemErrorText(std::atoi(output.c_str() + at + 6));
    if (exitCode == 8 || says("Can't allocate required memory"))
        return zipErrorText(ZIP_ER_MEMORY);
    return "nieznany błąd programu 7z (kod " + std::to_string(exitCode) + ")";
}

struct ListedEntry {
    std::string name;
    bool isFolder = false;
    bool isLink = false;
    std::uint64_t size = 0;
};

// Entries of "7z l -slt": blocks of "Key = value" lines after the line of
// dashes; the block before it describes the archive itself.
Result<std::vector<ListedEntry>> listWithProgram(const fs::path &archive, const std::string &password)
{
    Result<ProcessOutput> run = runSevenZip({"l", "-slt", "-bd", "--", archive.string()}, password + "\n");
    if (!run)
        return run.status();
    if (run->exitCode != 0)
        return Status::corruption(archive.string() + ": " +
                                  sevenZipErrorText(run->output, run->exitCode, password));
    std::vector<ListedEntry> entries;
    const std::size_t start = run->output.find("\n----------\n");
    if (start == std::string::npos)
        return entries;
    std::size_t pos = start + 12;
    while (pos < run->output.size()) {
        std::size_t end = run->output.find('\n', pos);
        if (end == std::string::npos)
            end = run->output.size();
        const std::string line = run->output.substr(pos, end - pos);
        pos = end + 1;
        if (line.starts_with("Path = ")) {
            entries.push_back({line.substr(7)});
        } else if (!entries.empty() && line.starts_with("Size = ")) {
            entries.back().size = std::strtoull(line.c_str() + 7, nullptr, 10);
        } else if (!entries.empty() && line == "Folder = +") {
            entries.back().isFolder = true;
        } else if (!entries.empty() && line.starts_with("Attributes = ")) {
            // "D drwxr-xr-x" for a folder, "A lrwxrwxrwx" for a link.
            const std::string value = line.substr(13);
            if (value.starts_with("D"))
                entries.back().isFolder = true;
            if (value.find(" l") != std::string::npos)
                entries.back().isLink = true;
        }
    }
    return entries;
}

ArchiveResult refuseUnsafe(const fs::path &archive, const std::string &name, const char *why)
{
    return {0, Status::invalidArgument(archive.string() + ": odrzucono: wpis \"" + name + "\" " + why)};
}

Status copyInto(Target &target, const Item &item)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(item.path.c_str(), "rb"), &std::fclose);
    if (!in)
        return Status::ioError(item.path.string() +
                               ": nie można otworzyć pliku: " + os::systemErrorText(errno));
    return target.writeFile(
        item.name, item.mtime, item.size,
        [&](char *buffer, std::size_t size) -> std::int64_t {
            const std::size_t n = std::fread(buffer, 1, size, in.get());
            return std::ferror(in.get()) ? -1 : static_cast<std::int64_t>(n);
        },
        [] { return zipErrorText(ZIP_ER_READ, errno); });
}

ArchiveResult packWithProgram(const fs::path &archive, const std::vector<Item> &items,
                              const PackOptions &options, const fs::path &root)
{
    if (Status s = passwordFits(options.password); !s.isOk())
        return {0, s};
    // Files, and folders with nothing listed below them (a folder named in
    // the list would bring in all of its content).
    const fs::path list = archive.string() + ".list";
    int files = 0;
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Item &item = items[i];
            if (item.isFolder) {
                const bool hasChildren =
                    i + 1 < items.size() && items[i + 1].name.starts_with(item.name + "/");
                if (hasChildren)
                    continue;
            } else {
                ++files;
            }
            out << item.name << '\n';
        }
        if (!out)
            return {0, Status::ioError(list.string() + ": nie można zapisać listy plików")};
    }
    std::vector<std::string> args = {"a", "-t7z", "-bd", "-y", "-scsUTF-8"};
    std::string input;
    if (!options.password.empty()) {
        // "-p" without a value: the program asks for the password twice.
        args.insert(args.end(), {"-mhe=on", "-p"});
        input = options.password + "\n" + options.password + "\n";
    }
    args.insert(args.end(), {fs::absolute(archive).string(), "@" + fs::absolute(list).string()});
    Result<ProcessOutput> run = runSevenZip(args, input, root);
    std::error_code ec;
    fs::remove(list, ec);
    if (!run)
        return {0, run.status()};
    if (run->exitCode != 0)
        return {0, Status::ioError(archive.string() + ": nie można utworzyć archiwum: " +
                                   sevenZipErrorText(run->output, run->exitCode, options.password))};
    return {files, Status::ok()};
}

} // namespace

ArchiveResult packSevenZip(const fs::path &archive, const std::vector<Item> &items,
                           const PackOptions &options)
{
    // Every item lies under the same root: the item's path minus its name.
    const Item &first = items.front();
    fs::path root = first.path;
    const fs::path relative(first.name);
    for (auto it = relative.begin(); it != relative.end(); ++it)
        root = root.parent_path();
    ArchiveResult packed = packWithProgram(archive, items, options, root);
    // A file from elsewhere joins from its own folder, under its own name.
    for (const auto &[name, path] : options.extraFiles) {
        if (!packed.isComplete())
            break;
        if (path.filename() != name)
            return {0, Status::invalidArgument(path.string() +
                                               ": w archiwum 7z plik może mieć tylko własną nazwę")};
        Item extra;
        extra.name = name;
        extra.path = path;
        PackOptions more = options;
        more.extraFiles.clear();
        ArchiveResult added = packWithProgram(archive, {extra}, more, path.parent_path());
        if (!added.isComplete())
            return added;
        packed.files += added.files;
    }
    return packed;
}

ArchiveResult unpackSevenZip(const fs::path &archive, Target &target, const std::string &password)
{
    if (Status s = passwordFits(password); !s.isOk())
        return {0, s};
    Result<std::vector<ListedEntry>> listed = listWithProgram(archive, password);
    if (!listed)
        return {0, listed.status()};
    if (listed->size() > kMaxEntries)
        return {0, tooManyEntries(archive, listed->size())};
    for (const ListedEntry &entry : *listed) {
        if (hasControlCharacter(entry.name))
            return refuseUnsafe(archive, shownName(entry.name), "zawiera znaki sterujące");
        if (!isSafeEntryName(entry.name))
            return refuseUnsafe(archive, shownName(entry.name), "trafiłby poza folder docelowy");
        if (entry.isLink)
            return refuseUnsafe(archive, shownName(entry.name), "jest dowiązaniem");
    }
    std::vector<EntryInfo> sizes;
    for (const ListedEntry &entry : *listed)
        sizes.push_back({entry.name, entry.isFolder, entry.size});
    // The program unpacks into a folder of the target first: twice the data.
    if (Status s = checkBeforeUnpacking(archive, sizes, target.folder(), 2); !s.isOk())
        return {0, s};
    static std::atomic<unsigned> counter{0};
    const fs::path stage =
        target.folder() / (".zv-unpack-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    fs::remove_all(stage, ec);
    Result<ProcessOutput> run =
        runSevenZip({"x", "-y", "-bd", "-o" + stage.string(), "--", archive.string()}, password + "\n");
    ArchiveResult result;
    if (!run) {
        result.status = run.status();
    } else if (run->exitCode != 0) {
        result.status = Status::corruption(archive.string() + ": " +
                                           sevenZipErrorText(run->output, run->exitCode, password));
    } else {
        Result<std::vector<Item>> staged = listItems(stage, "*", /*recurse=*/true);
        if (!staged) {
            result.status = staged.status();
        } else {
            // What the program unpacked is checked again: its listing may
            // show a name otherwise than it stores it.
            for (const Item &item : *staged) {
                if (hasControlCharacter(item.name)) {
                    result = refuseUnsafe(archive, shownName(item.name), "zawiera znaki sterujące");
                    break;
                }
                if (fs::is_symlink(fs::symlink_status(item.path, ec))) {
                    result = refuseUnsafe(archive, shownName(item.name), "jest dowiązaniem");
                    break;
                }
            }
            target.begin(staged->size());
            for (const Item &item : *staged) {
                if (!result.isComplete())
                    break;
                Status s = item.isFolder ? target.makeFolder(item.name) : copyInto(target, item);
                if (!s.isOk())
                    result.status = s;
                else if (!item.isFolder)
                    ++result.files;
                if (s.isOk())
                    target.entryDone();
            }
        }
    }
    fs::remove_all(stage, ec);
    return result;
}

ArchiveResult verifySevenZip(const fs::path &archive, const std::string &password)
{
    if (Status s = passwordFits(password); !s.isOk())
        return {0, s};
    Result<ProcessOutput> run = runSevenZip({"t", "-bd", "--", archive.string()}, password + "\n");
    if (!run)
        return {0, run.status()};
    if (run->exitCode != 0)
        return {0, Status::corruption(archive.string() + ": " +
                                      sevenZipErrorText(run->output, run->exitCode, password))};
    return countSevenZip(archive, password);
}

ArchiveResult countSevenZip(const fs::path &archive, const std::string &password)
{
    Result<std::vector<ListedEntry>> listed = listWithProgram(archive, password);
    if (!listed)
        return {0, listed.status()};
    ArchiveResult result;
    for (const ListedEntry &entry : *listed)
        result.files += entry.isFolder ? 0 : 1;
    return result;
}

} // namespace zv::archive
