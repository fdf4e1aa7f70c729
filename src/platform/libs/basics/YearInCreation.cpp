#include "platform/libs/basics/YearInCreation.h"

#include "platform/db/SekcjaSieciowa.h"
#include "platform/libs/basics/DaneRoczne.h"
#include "platform/os/Durability.h"
#include "platform/os/File.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Session.h"
#include "platform/services/Files.h"

#include <atomic>
#include <chrono>
#include <map>
#include <optional>

namespace zv {

namespace {

std::string markPath(const std::string &yearFolder)
{
    return os::joinPath(NORMALIZEDIR(yearFolder), kYearInCreationMark);
}

// The folder as the lock and this process's list of held locks name it.
std::string folderPath(const std::string &yearFolder)
{
    return os::resolvePath(NORMALIZEDIR(yearFolder));
}

// The creation locks this session holds, by folder.
struct ClaimedYears {
    std::map<std::string, os::File> byFolder;
};

ClaimedYears &claimed()
{
    return session().component<ClaimedYears>();
}

Result<os::File> tryLock(const std::string &yearFolder)
{
    const std::string folder = folderPath(yearFolder);
    const std::optional<int> year = DaneRoczne::yearOfFolderName(os::baseName(folder));
    if (!year)
        return Status::invalidArgument(folder + ": to nie jest katalog roku");
    auto file = os::File::open(os::joinPath(os::parentPath(folder), SEKCJASIECIOWA::kPlik),
                               os::OpenMode::CreateOrOpen);
    if (!file)
        return file.status();
    if (Status locked = file->lock(SEKCJASIECIOWA::kYearLocks + static_cast<uint64_t>(*year), 1,
                                   os::LockKind::Exclusive, std::chrono::milliseconds{0});
        !locked)
        return locked;
    return file;
}

// The years of the data root's folders named `prefix` and a year's digits
// (a creation's or a removal's, cut short), links left out.
std::vector<int> yearsOfFoldersNamed(const std::string &dataRoot, std::string_view prefix)
{
    std::vector<int> years;
    auto entries =
        os::listFolder(NORMALIZEDIR(dataRoot), std::string(prefix) + "????", os::ListFilter::Folders);
    if (!entries)
        return years;
    for (const os::DirEntry &entry : *entries)
        if (const std::optional<int> year = DaneRoczne::yearOfFolderName(entry.name.substr(prefix.size()));
            year && !entry.link)
            years.push_back(*year);
    return years;
}

// What the year folder holds, as far as its creation goes.
enum class Contents {
    Empty,          // nothing: a creation may be about to mark it
    UnfinishedMark, // nothing but unfinished writes of its mark
    Marked,
    Other, // a year's files without a mark
};

Contents contentsOf(const std::string &yearFolder)
{
    auto entries = os::listFolder(NORMALIZEDIR(yearFolder));
    if (!entries)
        return Contents::Other;
    const std::string unfinishedMark = std::string(".") + kYearInCreationMark + ".tmp-";
    bool unfinished = false;
    bool other = false;
    for (const os::DirEntry &entry : *entries) {
        if (entry.name == kYearInCreationMark)
            return Contents::Marked;
        if (entry.kind == os::EntryKind::File && entry.name.starts_with(unfinishedMark) &&
            os::isTemporaryNameBeside(entry.name))
            unfinished = true;
        else
            other = true;
    }
    if (other)
        return Contents::Other;
    return unfinished ? Contents::UnfinishedMark : Contents::Empty;
}

bool halfMade(Contents contents)
{
    return contents == Contents::Marked || contents == Contents::UnfinishedMark;
}

} // namespace

Status claimYearCreation(const std::string &yearFolder)
{
    const std::string folder = folderPath(yearFolder);
    auto &years = claimed().byFolder;
    if (years.contains(folder))
        return Status::ok();
    auto lock = tryLock(folder);
    if (!lock)
        return lock.status();
    years.emplace(folder, std::move(*lock));
    return Status::ok();
}

void releaseYearCreation(const std::string &yearFolder)
{
    claimed().byFolder.erase(folderPath(yearFolder)); // closing the file lets its lock go
}

bool makingYear(const std::string &yearFolder)
{
    return claimed().byFolder.contains(folderPath(yearFolder));
}

bool yearBeingMadeElsewhere(const std::string &yearFolder)
{
    if (makingYear(yearFolder))
        return false;
    auto lock = tryLock(yearFolder);
    return !lock && lock.status().kind() == Status::Kind::Busy;
}

Status markYearInCreation(const std::string &yearFolder)
{
    return os::replaceFileAtomically(markPath(yearFolder), "Rok w trakcie tworzenia\r\n");
}

namespace {

// Where makeMarkedYearFolder() makes the year folder before it takes its name.
std::string folderBeingMarked(const std::string &yearFolder)
{
    const std::string folder = NORMALIZEDIR(yearFolder);
    return os::joinPath(os::parentPath(folder), kYearInCreationPrefix + os::baseName(folder));
}

// Removes a leftover of makeMarkedYearFolder() (its creator died before the
// rename); nothing when there is none.
Status removeFolderBeingMarked(const std::string &yearFolder)
{
    const std::string unfinished = folderBeingMarked(yearFolder);
    if (!os::folderExists(unfinished))
        return Status::ok();
    if (!REMOVEDIR(unfinished))
        return Status::ioError(unfinished +
                               ": not every file of the unfinished year folder could be removed");
    return Status::ok();
}

} // namespace

Status makeMarkedYearFolder(const std::string &yearFolder)
{
    if (Status removed = removeFolderBeingMarked(yearFolder); !removed)
        return removed;
    const std::string unfinished = folderBeingMarked(yearFolder);
    Status made = os::makeFolder(unfinished);
    if (made)
        made = markYearInCreation(unfinished);
    if (made)
        made = os::renameDurably(unfinished, NORMALIZEDIR(yearFolder));
    if (!made)
        reportDroppedFailure(removeFolderBeingMarked(yearFolder));
    return made;
}

Status unmarkYearInCreation(const std::string &yearFolder)
{
    const std::string mark = markPath(yearFolder);
    if (os::fileExists(mark)) {
        // The mark is the creation's commit (platform/os/Durability.h,
        // rule 4): the year's files, the data root's own tables (the year's
        // record among them) and the names leading to them from the
        // program folder reach the disk before it goes, and its going after.
        std::string folder = folderPath(yearFolder);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        const std::string dataRoot = os::parentPath(folder);
        const std::string tables = os::joinPath(dataRoot, "Tabele");
        if (os::folderExists(tables))
            if (Status synced = os::syncTree(tables); !synced)
                return synced;
        if (Status synced = os::syncTreeAndNames(folder, os::parentPath(dataRoot)); !synced)
            return synced;
        if (Status removed = os::removeFile(mark); !removed)
            return removed;
        if (Status synced = os::syncFolder(folder); !synced)
            return synced;
    }
    releaseYearCreation(yearFolder);
    return Status::ok();
}

bool isYearInCreation(const std::string &yearFolder)
{
    return os::fileExists(markPath(yearFolder));
}

bool isHalfMadeYear(const std::string &yearFolder)
{
    return halfMade(contentsOf(yearFolder));
}

bool isWholeYear(const std::string &yearFolder)
{
    if (makingYear(yearFolder))
        return true;
    // The mark is there before any other file of a creation and goes only
    // once the year is whole, so a folder with other files and no mark is a
    // whole year.
    switch (contentsOf(yearFolder)) {
    case Contents::Other: return true;
    case Contents::Marked:
    case Contents::UnfinishedMark: return false;
    case Contents::Empty: break;
    }
    // An empty folder is a year (the database run makes its tables) unless
    // its creator has just made it and is about to mark it.
    return !yearBeingMadeElsewhere(yearFolder);
}

namespace {

// The folders makeMarkedYearFolder() left before their rename, each under
// its year's creation lock when that is free (its creator died).
void removeFoldersBeingMarked(const std::string &dataRoot, std::vector<int> &removed,
                              std::vector<int> &failed)
{
    for (int year : yearsOfFoldersNamed(dataRoot, kYearInCreationPrefix)) {
        const std::string folder = os::joinPath(NORMALIZEDIR(dataRoot), std::to_string(year));
        if (makingYear(folder) || !tryLock(folder))
            continue;
        noteCutRunBeingFinished();
        (removeFolderBeingMarked(folder) ? removed : failed).push_back(year);
    }
}

} // namespace

Status removeHalfMadeYear(const std::string &yearFolder)
{
    // The mark goes last: a removal cut short is taken up again at the next
    // start.
    const std::string folder = NORMALIZEDIR(yearFolder);
    if (!REMOVEDIR(folder, {kYearInCreationMark}))
        return Status::ioError(folder + ": not every file of the half-made year could be removed");
    if (!os::folderExists(folder))
        return Status::ok();
    if (const std::string mark = markPath(folder); os::fileExists(mark)) {
        if (Status s = os::removeFile(mark); !s)
            return s;
    }
    return os::removeFolder(folder);
}

std::vector<int> removeHalfMadeYears(const std::string &dataRoot, std::vector<int> &failed)
{
    std::vector<int> removed;
    removeFoldersBeingMarked(dataRoot, removed, failed);
    for (int year : DaneRoczne(dataRoot).yearFolders()) {
        const std::string folder = os::joinPath(NORMALIZEDIR(dataRoot), std::to_string(year));
        if (makingYear(folder) || !halfMade(contentsOf(folder)))
            continue;
        // Held elsewhere: its creator is at work on it. A lock that cannot
        // be had at all leaves the year alone too.
        auto lock = tryLock(folder);
        if (!lock || !halfMade(contentsOf(folder)))
            continue;
        noteCutRunBeingFinished();
        if (removeHalfMadeYear(folder))
            removed.push_back(year);
        else
            failed.push_back(year);
    }
    return removed;
}

namespace {
std::atomic<bool> cutRunBeingFinished{false};
} // namespace

void noteCutRunBeingFinished()
{
    cutRunBeingFinished = true;
}

bool finishingCutRun()
{
    return cutRunBeingFinished;
}

std::string cutAppendFinishedNote(const std::string &basePath, uint32_t recordsCounted)
{
    return basePath +
           ".dbf: dopisywanie przerwane przed zapisaniem liczby rekordów zostało dokończone; "
           "policzono rekordów: " +
           std::to_string(recordsCounted) + ".";
}

std::string yearInRemovalFolder(const std::string &dataRoot, int year)
{
    return os::joinPath(NORMALIZEDIR(dataRoot), kYearInRemovalPrefix + std::to_string(year));
}

std::vector<int> finishYearRemovals(const std::string &dataRoot, std::vector<int> &failed)
{
    std::vector<int> finished;
    const std::vector<int> years = yearsOfFoldersNamed(dataRoot, kYearInRemovalPrefix);
    if (years.empty())
        return finished;
    // The marked names reach the disk before a file under them goes: a
    // power cut must not bring a year back half deleted.
    if (Status synced = os::syncFolder(NORMALIZEDIR(dataRoot)); !synced) {
        failed.insert(failed.end(), years.begin(), years.end());
        return finished;
    }
    for (int year : years)
        (REMOVEDIR(yearInRemovalFolder(dataRoot, year)) ? finished : failed).push_back(year);
    return finished;
}

} // namespace zv
