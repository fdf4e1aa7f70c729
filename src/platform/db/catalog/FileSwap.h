// Replacing a set of files by new ones written beside them, so that a crash
// at any moment leaves either the old set or the new set, never a mix.
//
// A journal file in the same folder records the state of the replacement:
//
//   journal absent          nothing in progress
//   "writing" + new files   the new files are being written: undone at recovery
//                           (the new files are removed, the old ones never touched)
//   "swap" + steps          the new files are complete and checked: finished at
//                           recovery (the renames are replayed, then the removals)
//   "cleanup" + removals    the new files are in place: the old ones are removed
//
// Invariants:
//   (1) The journal is only ever replaced whole (written beside, synced,
//       renamed), so it is read either in its old or its new state.
//   (2) No old file is renamed or removed before the journal says "swap".
//   (3) Every step is idempotent: a rename happens only when its source exists
//       and its target does not, a removal only when the file exists. Replaying
//       the steps after a crash between any two of them ends in the same state
//       as running them once. This holds because no old file is removed while
//       the journal still lists renames: the journal moves to "cleanup" first.
//   (4) The journal is removed only after the last step.
//   (5) Power loss: the caller syncs the new files and then their folder
//       (which also takes the "writing" journal's name to the disk) before
//       commit(); the renames are synced before the journal moves on to
//       "cleanup" and before any old file is removed.
//
// Journal format (text, one entry a line, fields separated by a tab):
//   zv-swap 1
//   writing | swap | cleanup
//   new <name>            (writing: files to remove when undoing)
//   rename <from> <to>    (swap: in order)
//   remove <name>         (after the renames)
//   end
// Names are file names inside the journal's folder, so a folder that is copied
// or moved as a whole still recovers.
#pragma once

#include "platform/os/FileSystem.h"
#include "platform/os/Status.h"

#include <string>
#include <utility>
#include <vector>

namespace zv {

class FileSwap {
public:
    FileSwap(std::string folder, std::string journalName);

    std::vector<std::string> newFiles;                        // written beside the old files
    std::vector<std::pair<std::string, std::string>> renames; // in order, {from, to}
    std::vector<std::string> removals;                        // after the renames

    // Records that the new files are being written (state "writing"). The
    // journal's name is not synced to the disk here: the caller syncs the
    // folder once its new files are named (as Table::build does) and before
    // commit() writes the "swap" state. Until then a crash leaves the old
    // files untouched whether or not the journal's name survived; without
    // it, new files already named stay behind unused, and a later
    // replacement writes over them.
    Status beginWriting() const;
    // Removes the new files and the journal; the old files stay as they were.
    Status abandon() const;
    // Switches to the new files: journal "swap", then the renames and removals,
    // then the journal goes. When a rename fails the renames done so far are
    // turned back and the new files removed; if even that fails, the journal
    // stays so that recovery finishes the swap. The first error is returned.
    // Once every rename is done the swap counts as made: old files that
    // cannot be removed yet are left for recovery.
    Status commit() const;

    // Finishes or undoes a replacement cut short in `folder`, per its journal.
    // Nothing to do without a journal. A damaged journal is Corruption and is
    // left in place, with every file, for a person to look at.
    static Status recover(const std::string &folder, const std::string &journalName);

    // Test seam: stop commit() right after `steps` file operations, as a crash
    // would, leaving everything as it is at that moment. -1 runs to the end.
    void stopAfterSteps(int steps) { m_stopAfter = steps; }

private:
    std::string path(const std::string &name) const;
    enum class JournalStage { Writing, Swap, Cleanup };
    Status writeJournal(JournalStage stage, os::FolderSync folderSync = os::FolderSync::Now) const;

    std::string m_folder;
    std::string m_journal;
    int m_stopAfter = -1;
};

} // namespace zv
