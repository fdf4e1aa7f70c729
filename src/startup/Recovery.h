// Work that a crash, a power loss or a killed process left unfinished in
// the data root is taken up at the next start, before anything opens a
// table, and the user is told what was found:
//   - a restore of a backup is finished or undone, as its journal says;
//   - a year whose creation was cut short is removed (it can be made again);
//   - temporary files of replaces and archives, and a backup descriptor,
//     left in the data root are removed; so are those of dead processes in
//     the program's own folders (settings, office, backups, archives) and
//     in the folder of a backup that was being written.
// A restore that can be neither finished nor undone stops the program: the
// data root would hold old and new files mixed.
#pragma once

#include <string>

namespace zv {

// Runs while this run holds the data root's single-instance lock, so no
// other instance can be in the middle of that work.
void finishInterruptedWork(const std::string &dataRoot);

// A restore cut short before the SQL server took the tables it restored
// (finishInterruptedWork moved its files in and kept its journal) sends
// them now, from the restored files, and says it was finished. Runs once
// the SQL settings are loaded; a server that cannot take them stops the
// program with the journal kept, so the next start tries again. On a share
// it holds the restore's section while it does.
void finishRestoreOnServer(const std::string &dataRoot);

// The network edition's start, on the share the login chose: a restore cut
// short there is finished or undone as finishInterruptedWork does it, once
// this workstation holds the restore's section. While another workstation
// holds it (its restore under way) the start stops and says so.
void finishRestoreOnShare(const std::string &dataRoot);

// Only the years whose creation was cut short (their creator died): safe
// while other workstations work in the data root, whose years being made
// are left alone. The network edition's start runs this.
void finishInterruptedYearCreations(const std::string &dataRoot);

// A month-end close cut short between storing its closing date and
// storing the next working month (its mark in the data root says so):
// the working month moves on now, as the close would have moved it, when
// it is still the closed month. In the network edition a mark whose close
// is under way on another workstation (it holds kPeriodCloseSection) stays;
// a sections file that cannot be used is told when a close is to finish.
void finishInterruptedPeriodClose(const std::string &dataRoot, bool networkEdition);

// Finishes the removals of years cut short (their folders renamed for
// removal) and says so. With other workstations possibly at work, only
// when no removal is going on right now.
void finishInterruptedYearRemovals(const std::string &dataRoot, bool othersMayWork);

} // namespace zv
