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
#pragma once

#include "platform/os/Status.h"

#include <optional>
#include <string>
#include <vector>

namespace zv {

class RestoreJournal {
public:
    enum class Stage { MovingOldAside, MovingNewIn, Clearing };
    // What a start did with a journal it found.
    enum class Outcome { Nothing, Undone, Finished };

    static constexpr const char *kFileName = ".przywracanie-kopii";

    // The data root, ending with a separator or not.
    explicit RestoreJournal(const std::string &dataRoot);

    const std::string &root() const { return m_root; }
    std::string staging() const { return m_root + ".przywracanie"; }
    std::string previous() const { return m_root + ".poprzednie"; }
    std::string path() const;

    // The stage recorded; nothing when no restore is under way.
    std::optional<Stage> stage() const;
    // Records the stage; the journal is on disk when this returns.
    Status record(Stage stage);

    // Step (2): every file of the root that matches none of `kept` moves
    // aside. A move that fails stops the step; undo() puts back what moved.
    Status moveOldAside(const std::vector<std::string> &kept);
    // Step (3).
    Status moveNewIn();
    // Step (4), then the journal goes.
    Status clear();
    // Back to the old files after a failure in step (2) or (3): the new
    // files return to the staging folder (all but those matching `kept`,
    // which never moved), the old ones to the root; then the staging folder
    // and the journal go.
    Status undo(const std::vector<std::string> &kept);

    // At start: finishes or undoes the restore the journal names; an
    // unpacking cut short (the staging folder without a journal) counts as
    // undone.
    Result<Outcome> finishOrUndo();

private:
    std::string m_root; // without a trailing separator
};

} // namespace zv
