#include "platform/libs/appframe/RestoreJournal.h"

#include "platform/os/Durability.h"
#include "platform/os/File.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/services/Files.h"

#include <algorithm>

namespace zv {

namespace {

// The line of stage (3) naming the tables the server is to take.
constexpr const char *kServerTables = "SerwerSQL=";

constexpr std::pair<RestoreJournal::Stage, const char *> kStageNames[] = {
    {RestoreJournal::Stage::MovingOldAside, "przenoszenie-starych"},
    {RestoreJournal::Stage::MovingNewIn, "przenoszenie-nowych"},
    {RestoreJournal::Stage::Clearing, "usuwanie-starych"},
};

const char *nameOf(RestoreJournal::Stage stage)
{
    for (const auto &[known, name] : kStageNames) {
        if (known == stage)
            return name;
    }
    return nullptr;
}

bool matchesAny(const std::vector<std::string> &masks, const std::string &name)
{
    for (const std::string &mask : masks) {
        if (os::matchesMask(mask, name))
            return true;
    }
    return false;
}

bool sameFile(const std::string &a, const std::string &b)
{
    const auto first = os::stampOf(a), second = os::stampOf(b);
    return first && second && first->device == second->device && first->inode == second->inode;
}

// Moves the tree under `from` into `to` by renaming. An entry that `to`
// lacks moves whole (a folder only when nothing in it is to stay, else it
// is made in `to`, empty ones too, and its entries move); folders present
// in both merge; a file present in both stays in `from`. Files
// matching `kept` stay where they are, and folders the move empties go.
// Links move as links, never followed.
Status moveTree(const std::string &from, const std::string &to, const std::vector<std::string> &kept)
{
    auto entries = os::listFolder(from);
    if (!entries)
        return entries.status();
    for (const os::DirEntry &entry : *entries) {
        const std::string source = os::joinPath(from, entry.name);
        const std::string target = os::joinPath(to, entry.name);
        const bool folder = entry.kind == os::EntryKind::Folder && !entry.link;
        if (folder && (!kept.empty() || os::exists(target))) {
            // Made first, so that an empty folder moves as well.
            if (Status s = os::makeFolders(target); !s)
                return s;
            if (Status s = moveTree(source, target, kept); !s)
                return s;
            (void)os::removeFolder(source); // only when the move emptied it
            continue;
        }
        if (!folder && matchesAny(kept, entry.name))
            continue;
        if (os::exists(target)) {
            // The same file under both names: a power cut kept the new name
            // of an earlier move and undid the removal of the old one. The
            // old name goes; the file has moved.
            if (!folder && entry.kind == os::EntryKind::File && !entry.link && sameFile(source, target))
                if (Status s = os::removeFile(source); !s)
                    return s;
            continue;
        }
        if (Status s = os::makeFolders(to); !s)
            return s;
        if (Status s = os::renamePath(source, target); !s)
            return s;
    }
    return Status::ok();
}

// The first entry left under `folder`, depth first: a file, or with
// `folders` also a folder with nothing left in it; no path when none.
struct Left {
    std::string path;
    bool folder = false;
};
Left firstLeftIn(const std::string &folder, bool folders)
{
    auto entries = os::listFolder(folder);
    if (!entries)
        return {};
    for (const os::DirEntry &entry : *entries) {
        const std::string path = os::joinPath(folder, entry.name);
        if (entry.kind == os::EntryKind::Folder && !entry.link) {
            if (Left inner = firstLeftIn(path, folders); !inner.path.empty())
                return inner;
            if (folders)
                return {path, true};
            continue;
        }
        return {path, false};
    }
    return {};
}

// `path` below `folder`, as the user finds it there.
std::string below(const std::string &folder, const std::string &path)
{
    return path.starts_with(folder + "/") ? path.substr(folder.size() + 1) : path;
}

Status removeTree(const std::string &folder)
{
    if (!os::exists(folder) || REMOVEDIR(folder))
        return Status::ok();
    std::string text = "nie można usunąć folderu " + folder;
    // The first entry left, removed once more, gives the system's reason.
    if (const Left left = firstLeftIn(folder, true); !left.path.empty()) {
        const Status again = left.folder ? os::removeFolder(left.path) : os::removeFile(left.path);
        if (!again)
            text += ": " + again.message();
    }
    return Status::ioError(text);
}

} // namespace

RestoreJournal::RestoreJournal(const std::string &dataRoot) : m_root(NORMALIZEDIR(dataRoot)) {}

std::string RestoreJournal::path() const
{
    return os::joinPath(m_root, kFileName);
}

std::optional<RestoreJournal::Stage> RestoreJournal::stage() const
{
    auto text = os::readWholeFile(path());
    if (!text)
        return std::nullopt;
    for (const auto &[stage, name] : kStageNames) {
        if (text->find(std::string("Etap=") + name) != std::string::npos)
            return stage;
    }
    // A journal cut short while it was written: nothing had moved yet.
    return Stage::MovingOldAside;
}

Status RestoreJournal::record(Stage stage)
{
    if (const char *name = nameOf(stage))
        return os::replaceFileAtomically(path(), std::string("Etap=") + name + "\r\n");
    return Status::invalidArgument(path() + ": nieznany etap przywracania");
}

std::vector<std::string> RestoreJournal::serverTables() const
{
    std::vector<std::string> tables;
    if (stage() != Stage::MovingNewIn)
        return tables;
    auto text = os::readWholeFile(path());
    if (!text)
        return tables;
    const size_t at = text->find(std::string("\n") + kServerTables);
    if (at == std::string::npos)
        return tables;
    const size_t from = at + 1 + std::string(kServerTables).size();
    const size_t end = text->find_first_of("\r\n", from);
    const std::string list = text->substr(from, end == std::string::npos ? std::string::npos : end - from);
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (comma > start)
            tables.push_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return tables;
}

Status RestoreJournal::moveOldAside(const std::vector<std::string> &kept)
{
    // The unpacked files, and the staging folder's name beside the root,
    // are on disk before anything of the root moves.
    if (os::exists(staging())) {
        if (Status s = os::syncTreeAndNames(staging()); !s)
            return s;
    }
    if (Status s = record(Stage::MovingOldAside); !s)
        return s;
    std::vector<std::string> staying = kept;
    staying.push_back(kFileName);
    return moveTree(m_root, previous(), staying);
}

Status RestoreJournal::moveNewIn(const std::vector<std::string> &toServer)
{
    // The old files are aside for good before the journal says the new
    // ones move in: a start finishing the restore must not find one of
    // them back in the root and keep it.
    if (os::exists(previous())) {
        // Its name beside the root too: an undo brings the old files back
        // from it.
        if (Status s = os::syncTreeAndNames(previous()); !s)
            return s;
    }
    if (Status s = os::syncTree(m_root); !s)
        return s;
    std::string text = std::string("Etap=") + nameOf(Stage::MovingNewIn) + "\r\n";
    if (!toServer.empty()) {
        text += kServerTables;
        for (size_t i = 0; i < toServer.size(); ++i)
            text += (i ? "," : "") + toServer[i];
        text += "\r\n";
    }
    if (Status s = os::replaceFileAtomically(path(), text); !s)
        return s;
    return moveTree(staging(), m_root, {kFileName});
}

Status RestoreJournal::clear()
{
    // The new files are in the root for good before the old ones go.
    if (Status s = os::syncTree(m_root); !s)
        return s;
    if (Status s = record(Stage::Clearing); !s)
        return s;
    if (Status s = removeTree(previous()); !s)
        return s;
    if (Status s = removeTree(staging()); !s)
        return s;
    return os::removeFile(path());
}

std::vector<std::string> RestoreJournal::leftovers() const
{
    std::vector<std::string> lines;
    for (const std::string &item : {previous(), staging(), path()}) {
        if (os::exists(item))
            lines.push_back(item + " (" + sizeText(treeSize(item)) + ")");
    }
    return lines;
}

std::string leftoversText(const RestoreJournal &journal, const Status &why, const std::string &after)
{
    std::string text = "\r\nNie udało się usunąć plików pozostałych " + after + " (" + why.message() +
                       "). Na dysku pozostały:";
    for (const std::string &line : journal.leftovers())
        text += "\r\n" + line;
    return text + "\r\nProgram usunie je przy następnym uruchomieniu.";
}

std::string removeUnpacked(const RestoreJournal &journal, const std::string &after)
{
    const Status removed = journal.discardUnpacked();
    return removed ? std::string() : leftoversText(journal, removed, after);
}

Status RestoreJournal::undo(const std::vector<std::string> &kept)
{
    if (stage() == Stage::MovingNewIn) {
        std::vector<std::string> staying = kept;
        staying.push_back(kFileName);
        if (Status s = moveTree(m_root, staging(), staying); !s)
            return s;
    }
    if (os::exists(previous())) {
        if (Status s = moveTree(previous(), m_root, {}); !s)
            return s;
        // An old file that found a file of its name in the root stays
        // aside: it is never deleted here.
        if (COUNTFILESINDIR(previous()) > 0) {
            const std::string left = below(previous(), firstLeftIn(previous(), false).path);
            return Status::ioError("nie można przenieść pliku " + left + " z folderu " + previous() +
                                   " z powrotem do folderu " + m_root + ": jest tam już plik o tej nazwie");
        }
        // The old files are back in the root for good before the folder
        // that kept them and the journal go.
        if (Status s = os::syncTree(m_root); !s)
            return s;
        if (Status s = removeTree(previous()); !s)
            return s;
    }
    if (Status s = removeTree(staging()); !s)
        return s;
    return os::removeFile(path());
}

Status RestoreJournal::discardUnpacked() const
{
    return removeTree(staging());
}

bool RestoreJournal::underWay() const
{
    return stage().has_value() || os::exists(staging());
}

Result<RestoreJournal::Outcome> RestoreJournal::finishOrUndo()
{
    const std::optional<Stage> found = stage();
    if (!found) {
        // Only unpacked files: the root was never touched, and the user is
        // told that no restore happened (the restore may never have begun:
        // one refused whose files could not be removed leaves the same).
        if (!os::exists(staging()))
            return Outcome::Nothing;
        if (Status s = discardUnpacked(); !s)
            return s;
        return Outcome::Discarded;
    }
    if (*found == Stage::MovingOldAside) {
        if (Status s = undo({}); !s)
            return s;
        return Outcome::Undone;
    }
    if (*found == Stage::MovingNewIn) {
        const std::vector<std::string> toServer = serverTables();
        if (Status s = moveNewIn(toServer); !s)
            return s;
        if (!toServer.empty())
            return Outcome::AwaitingServer;
    }
    if (Status s = clear(); !s)
        return s;
    return Outcome::Finished;
}

Result<RestoreJournal::Outcome> RestoreJournal::finishOnServer(const Send &send)
{
    const std::vector<std::string> toServer = serverTables();
    if (toServer.empty())
        return Outcome::Nothing;
    // The new files are all in before the server takes them.
    if (Status s = moveNewIn(toServer); !s)
        return s;
    if (Status s = send(toServer); !s)
        return Status::ioError("dane kopii nie zostały przesłane na serwer SQL (" + s.message() + ")");
    if (Status s = clear(); !s)
        return s;
    return Outcome::Finished;
}

} // namespace zv
