#include "platform/db/catalog/FileSwap.h"

#include "platform/db/DbfFormat.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/Diagnostyka.h"

#include <sstream>

namespace zv {

namespace {

constexpr const char *kHeader = "zv-swap 1";

enum class Stage { Writing, Swap, Cleanup };

struct Journal {
    Stage stage = Stage::Writing;
    std::vector<std::string> newFiles;
    std::vector<std::pair<std::string, std::string>> renames;
    std::vector<std::string> removals;
};

std::vector<std::string> splitTabs(const std::string &line)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

// A file name from the journal must stay inside the journal's folder.
bool isPlainName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

Result<Journal> parseJournal(const std::string &text, const std::string &where)
{
    auto bad = [&](const std::string &why) { return Status::corruption(where + ": " + dbf::damaged(why)); };
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader)
        return bad("to nie jest dziennik wymiany plików");
    Journal j;
    if (!std::getline(in, line))
        return bad("nieznany etap wymiany");
    if (line == "writing")
        j.stage = Stage::Writing;
    else if (line == "swap")
        j.stage = Stage::Swap;
    else if (line == "cleanup")
        j.stage = Stage::Cleanup;
    else
        return bad("nieznany etap wymiany");
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == "end") {
            ended = true;
            break;
        }
        const std::vector<std::string> f = splitTabs(line);
        bool ok = true;
        if (f[0] == "new" && f.size() == 2)
            j.newFiles.push_back(f[1]);
        else if (f[0] == "rename" && f.size() == 3)
            j.renames.emplace_back(f[1], f[2]);
        else if (f[0] == "remove" && f.size() == 2)
            j.removals.push_back(f[1]);
        else
            ok = false;
        for (std::size_t i = 1; ok && i < f.size(); ++i)
            ok = isPlainName(f[i]);
        if (!ok)
            return bad("błędny wpis \"" + line + "\"");
    }
    if (!ended)
        return bad("dziennik jest niepełny");
    return j;
}

} // namespace

FileSwap::FileSwap(std::string folder, std::string journalName)
    : m_folder(std::move(folder)), m_journal(std::move(journalName))
{}

std::string FileSwap::path(const std::string &name) const
{
    return os::joinPath(m_folder, name);
}

Status FileSwap::writeJournal(JournalStage stage, os::FolderSync folderSync) const
{
    static const char *const kStageNames[] = {"writing", "swap", "cleanup"};
    std::string text = std::string(kHeader) + "\n" + kStageNames[static_cast<int>(stage)] + "\n";
    if (stage == JournalStage::Writing)
        for (const std::string &n : newFiles)
            text += "new\t" + n + "\n";
    if (stage == JournalStage::Swap)
        for (const auto &[from, to] : renames)
            text += "rename\t" + from + "\t" + to + "\n";
    if (stage != JournalStage::Writing)
        for (const std::string &n : removals)
            text += "remove\t" + n + "\n";
    text += "end\n";
    return os::replaceFileAtomically(path(m_journal), text, folderSync);
}

Status FileSwap::beginWriting() const
{
    return writeJournal(JournalStage::Writing, os::FolderSync::Later);
}

Status FileSwap::abandon() const
{
    Status first;
    for (const std::string &n : newFiles) {
        if (os::fileExists(path(n))) {
            Status s = os::removeFile(path(n));
            if (!s && first)
                first = s;
        }
    }
    if (!first)
        return first; // keep the journal: recovery removes the rest
    if (os::fileExists(path(m_journal)))
        return os::removeFile(path(m_journal));
    return Status::ok();
}

namespace {

// Keeps invariant (3): each step may run again after a crash.
Status renameStep(const std::string &from, const std::string &to)
{
    if (!os::fileExists(from) || os::fileExists(to))
        return Status::ok();
    return os::renamePath(from, to);
}

Status removeStep(const std::string &file)
{
    if (!os::fileExists(file))
        return Status::ok();
    return os::removeFile(file);
}

} // namespace

Status FileSwap::commit() const
{
    int steps = 0;
    auto crashHere = [&] { return m_stopAfter >= 0 && steps++ >= m_stopAfter; };
    const Status crashed = Status::ioError("swap stopped on purpose (test)");

    if (crashHere())
        return crashed;
    // Invariant (2): from here on the new files are the ones that count.
    if (Status s = writeJournal(JournalStage::Swap); !s)
        return keepFirst(std::move(s), abandon());
    std::size_t done = 0;
    for (; done < renames.size(); ++done) {
        if (crashHere())
            return crashed;
        Status s = renameStep(path(renames[done].first), path(renames[done].second));
        if (!s) {
            // Turn back what was done; the old files must stay usable.
            bool undone = true;
            for (std::size_t i = done; i-- > 0;)
                undone = renameStep(path(renames[i].second), path(renames[i].first)).isOk() && undone;
            if (undone && writeJournal(JournalStage::Writing).isOk())
                s = keepFirst(std::move(s), abandon());
            return s;
        }
    }
    if (crashHere())
        return crashed;
    // The renames reach the disk before an old file may go: after a power
    // loss the journal still says "swap" and recovery replays them.
    if (Status s = os::syncFolder(m_folder); !s)
        return s;
    // Invariant (3): a replayed rename must never meet a new file whose old
    // counterpart is already gone, so the renames leave the journal first.
    // From here on the swap is done: a failure only leaves old files behind,
    // which recovery removes at the next open.
    if (!writeJournal(JournalStage::Cleanup))
        return Status::ok();
    // A leftover old file costs space, not data: the swap itself is done.
    // The journal stays while one is left, so that recovery removes it at
    // the next open; the failure is recorded.
    Status left;
    for (const std::string &n : removals) {
        if (crashHere())
            return crashed;
        left = keepFirst(std::move(left), removeStep(path(n)));
    }
    if (crashHere())
        return crashed;
    if (left)
        left = os::removeFile(path(m_journal));
    reportDroppedFailure(left);
    return Status::ok();
}

Status FileSwap::recover(const std::string &folder, const std::string &journalName)
{
    const std::string journalPath = os::joinPath(folder, journalName);
    if (!os::fileExists(journalPath))
        return Status::ok();
    auto text = os::readWholeFile(journalPath);
    if (!text)
        return text.status();
    auto journal = parseJournal(*text, journalPath);
    if (!journal)
        return journal.status();

    FileSwap swap(folder, journalName);
    swap.newFiles = journal->newFiles;
    swap.renames = journal->renames;
    swap.removals = journal->removals;
    if (journal->stage == Stage::Writing)
        return swap.abandon();
    for (const auto &[from, to] : swap.renames)
        if (Status s = renameStep(swap.path(from), swap.path(to)); !s)
            return s;
    if (Status s = os::syncFolder(folder); !s)
        return s;
    // As in commit: a leftover costs space, not data; the journal stays for
    // the next open while one is left, and the failure is recorded.
    Status left;
    for (const std::string &n : swap.removals)
        left = keepFirst(std::move(left), removeStep(swap.path(n)));
    if (!left) {
        reportDroppedFailure(left);
        return Status::ok();
    }
    return os::removeFile(journalPath);
}

} // namespace zv
