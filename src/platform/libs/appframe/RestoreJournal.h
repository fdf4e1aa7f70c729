// A restore replaces the files of a data root with an archive's, whole or
// not at all, and a crash at any moment leaves something the next start can
// finish or undo:
//
//   (1) the archive is unpacked and checked beside the root, in
//       "<root>.przywracanie", before anything of the root changes;
//   (2) the old files move aside into "<root>.poprzednie" (files kept by
//       the restore, such as the locked control table, stay);
//   (3) the new files move in; a file already in the root (a kept one)
//       stays and the archive's copy is dropped;
//   (4) only then are the old files and the rest of the staging deleted.
//
// Moves are renames within one disk. A journal file in the root names the
// stage under way: a start that finds stage (2) undoes it (the old files go
// back), one that finds stage (3) or (4) finishes it (the new files are
// complete, step (1) checked them).
//
// Tables kept on an SQL server take the new files' rows between steps (3)
// and (4). Stage (3) names them in the journal, so a start that finds it
// moves the new files in and leaves the journal for finishOnServer(), which
// sends them once the server can be reached (the transfer replaces the
// server's rows, so sending again after a commit changes nothing) and only
// then clears. Stage (4) is recorded after the server took them.
#pragma once

#include "platform/os/Status.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class RestoreJournal {
public:
    enum class Stage { MovingOldAside, MovingNewIn, Clearing };
    // What a start did with a journal it found.
    // AwaitingServer: the new files are in, the journal stays until the
    // server has taken the tables it names (finishOnServer()).
    // Discarded: only unpacked files were there (an unpacking cut short,
    // or a refused restore that could not remove them): they are gone, and
    // the root was never touched.
    enum class Outcome { Nothing, Undone, Finished, AwaitingServer, Discarded };

    static constexpr const char *kFileName = ".przywracanie-kopii";
    // The network section a restore holds from its unpacking to its end: a
    // workstation that finds a restore under way in a shared data root
    // takes it before it finishes or undoes anything, so it never touches
    // the restore of a workstation still at it.
    static constexpr const char *kSection = "Przywracanie kopii bezpieczeństwa";
    // What a workstation is told when another one holds the section.
    static constexpr const char *kElsewhere =
        "Na innym stanowisku trwa teraz przywracanie kopii bezpieczeństwa. Spróbuj ponownie później.";

    // The data root, ending with a separator or not.
    explicit RestoreJournal(const std::string &dataRoot);

    const std::string &root() const { return m_root; }
    std::string staging() const { return m_root + ".przywracanie"; }
    std::string previous() const { return m_root + ".poprzednie"; }
    std::string path() const;

    // The stage recorded; nothing when no restore is under way.
    std::optional<Stage> stage() const;
    // A restore under way or cut short: its journal or its unpacking is there.
    bool underWay() const;
    // Removes the unpacked files of a restore that changed nothing in the
    // root (one refused, or one cut short while unpacking); none there is
    // fine. An error says what could not be removed.
    Status discardUnpacked() const;
    // Records the stage; the journal is on disk when this returns.
    Status record(Stage stage);

    // Step (2): every file of the root that matches none of `kept` moves
    // aside. A move that fails stops the step; undo() puts back what moved.
    Status moveOldAside(const std::vector<std::string> &kept);
    // Step (3); the journal names `toServer`, the tables the server is to
    // take from the new files before step (4).
    Status moveNewIn(const std::vector<std::string> &toServer = {});
    // The tables stage (3) named; none at any other stage.
    std::vector<std::string> serverTables() const;
    // Step (4), then the journal goes.
    Status clear();
    // Back to the old files after a failure in step (2) or (3): the new
    // files return to the staging folder (all but those matching `kept`,
    // which never moved), the old ones to the root; then the staging folder
    // and the journal go.
    Status undo(const std::vector<std::string> &kept);

    // What a clear cut short left beside the root, one line per item still
    // there ("<path> (<size>)"): the old files, the staging folder, the
    // journal.
    std::vector<std::string> leftovers() const;

    // At start: finishes or undoes the restore the journal names; an
    // unpacking cut short (the staging folder without a journal) counts as
    // undone. A restore whose tables the server is still to take is left at
    // AwaitingServer.
    Result<Outcome> finishOrUndo();
    // Once the server's settings are known: a restore left at
    // AwaitingServer hands its tables to `send` (one transaction that
    // replaces the server's rows with the files'), then steps (3) and (4)
    // end. A failed send keeps the journal as it was, for the next start.
    using Send = std::function<Status(const std::vector<std::string> &tables)>;
    Result<Outcome> finishOnServer(const Send &send);

private:
    std::string m_root; // without a trailing separator
};

// The lines a user is told when a clear or a removal of unpacked files
// failed with `why`: what stays on the disk, where and how large, and that
// the next start removes it. `after` names the work ("po przywracaniu").
std::string leftoversText(const RestoreJournal &journal, const Status &why,
                          const std::string &after = "po przywracaniu");
// Removes the unpacked files (discardUnpacked) of work that did not take
// place; "" when they went, else leftoversText of what stayed.
std::string removeUnpacked(const RestoreJournal &journal, const std::string &after);

} // namespace zv
