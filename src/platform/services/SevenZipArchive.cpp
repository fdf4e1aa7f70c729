// 7z archives, through the 7z program (multi-threaded LZMA2; with a
// password AES-256 with the names encrypted too). It is started without a
// shell and gets the password on its standard input, never on its command
// line. Names are listed and checked before it unpacks, into a hidden folder
// inside the target, from which the files are moved into place.
#include "platform/services/ArchiveInternal.h"
#include "platform/services/ArchiveProcess.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zv::archive {

namespace {

Status passwordFits(const std::string &password)
{
    if (password.find_first_of("\r\n") != std::string::npos)
        return Status::invalidArgument("a password with a line break cannot be handed to the 7z program");
    return Status::ok();
}

Result<ProcessOutput> runSevenZip(std::vector<std::string> args, const std::string &input,
                                  const fs::path &workingFolder = {})
{
    const fs::path program = sevenZipProgram();
    if (program.empty())
        return Status::notSupported(
            "7z archives with a password need the 7z program, which is not installed");
    args.insert(args.begin(), program.string());
    return runProgram(args, input, workingFolder);
}

std::string lastLines(const std::string &output)
{
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const std::size_t cut = text.size() > 300 ? text.size() - 300 : 0;
    return text.substr(cut);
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
        return Status::corruption(archive.string() + ": " + lastLines(run->output));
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
    return {0, Status::invalidArgument(archive.string() + ": refused: entry \"" + name + "\" " + why)};
}

Status copyInto(Target &target, const Item &item)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(item.path.c_str(), "rb"), &std::fclose);
    if (!in)
        return Status::ioError(item.path.string() + ": " + std::strerror(errno));
    return target.writeFile(
        item.name, item.mtime, item.size,
        [&](char *buffer, std::size_t size) -> std::int64_t {
            const std::size_t n = std::fread(buffer, 1, size, in.get());
            return std::ferror(in.get()) ? -1 : static_cast<std::int64_t>(n);
        },
        [] { return std::string("read error"); });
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
            return {0, Status::ioError(list.string() + ": cannot write")};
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
        return {0, Status::ioError(archive.string() + ": 7z: " + lastLines(run->output))};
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
                                               ": stored in a 7z archive under its own name only")};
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
    for (const ListedEntry &entry : *listed) {
        if (!isSafeEntryName(entry.name))
            return refuseUnsafe(archive, entry.name, "would land outside the target folder");
        if (entry.isLink)
            return refuseUnsafe(archive, entry.name, "is a link");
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
        result.status = Status::corruption(archive.string() + ": " + lastLines(run->output));
    } else {
        Result<std::vector<Item>> staged = listItems(stage, "*", /*recurse=*/true);
        if (!staged) {
            result.status = staged.status();
        } else {
            for (const Item &item : *staged) {
                if (fs::is_symlink(fs::symlink_status(item.path, ec))) {
                    result = refuseUnsafe(archive, item.name, "is a link");
                    break;
                }
            }
            for (const Item &item : *staged) {
                if (!result.isComplete())
                    break;
                Status s = item.isFolder ? target.makeFolder(item.name) : copyInto(target, item);
                if (!s.isOk())
                    result.status = s;
                else if (!item.isFolder)
                    ++result.files;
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
        return {0, Status::corruption(archive.string() + ": " + lastLines(run->output))};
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
