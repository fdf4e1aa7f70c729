// A year folder being made carries a mark from its creation until the year
// is whole (its tables made, the database run done; a new company's first
// year also its company record saved), so that a start after a crash or a
// power loss tells a half-made year from a made one.
//
// Its creator also holds the year's creation lock, from before the folder
// is made until the year is whole or removed again: an exclusive lock on
// the year's byte of the data root's sections file (SekcjaSieciowa.h),
// which the system lets go when the process ends however it ends. Another
// workstation sharing the data root tells by it a year being made right
// now (the lock held: it is left alone) from one whose creator died (the
// lock free: it is removed, under the lock).
#pragma once

#include "platform/os/Status.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// The mark's file name inside the year folder.
inline constexpr const char *kYearInCreationMark = ".tworzenie-roku";

// Takes the year's creation lock for this process without waiting: Busy
// when another process holds it, another failure (with the system's reason)
// when the sections file cannot be used. Held already by this process: ok.
Status claimYearCreation(const std::string &yearFolder);
// Lets the lock go; nothing when this process does not hold it.
void releaseYearCreation(const std::string &yearFolder);
// Whether this process holds the year's creation lock (is making the year).
bool makingYear(const std::string &yearFolder);
// Whether another process holds it (is making the year right now).
bool yearBeingMadeElsewhere(const std::string &yearFolder);

// Marks the (new, empty) year folder; the mark is on disk when this returns.
Status markYearInCreation(const std::string &yearFolder);
// Makes the year folder, which does not exist yet, with its mark in it, in
// one step: the folder is made and marked under a name no year is listed by
// (kYearInCreationPrefix and the year's digits), synced, and renamed into
// place; the data root is synced. A power cut leaves no year folder without
// its mark. The caller holds the year's creation lock; a leftover of an
// earlier creation of the year goes first.
Status makeMarkedYearFolder(const std::string &yearFolder);
inline constexpr const char *kYearInCreationPrefix = ".tworzenie-roku-";
// The year is whole: once everything its creation wrote is synced (the
// year's files, the data root's own tables, the names leading to them), the
// mark goes, and with it this process's creation lock.
Status unmarkYearInCreation(const std::string &yearFolder);
bool isYearInCreation(const std::string &yearFolder);
// Marked, or holding nothing but an unfinished write of its mark (cut short
// before it), whoever holds its lock.
bool isHalfMadeYear(const std::string &yearFolder);

// A year folder that may be offered and opened: not marked, not cut short
// before its mark, and not being made by another process right now. The
// year this process is making counts.
bool isWholeYear(const std::string &yearFolder);

// Removes a half-made year folder, its mark last. The caller holds the
// year's creation lock, and keeps it.
Status removeHalfMadeYear(const std::string &yearFolder);
// Removes every half-made year folder of the data root whose creation lock
// is free (its creator died), each under that lock, and such a creator's
// folder not yet renamed into place (makeMarkedYearFolder); years being made
// by a live process are left alone. The years removed, and in `failed`
// those whose folder could not be removed whole.
std::vector<int> removeHalfMadeYears(const std::string &dataRoot, std::vector<int> &failed);

// Whether this process is finishing a run of its own that was cut short:
// a year's creation whose mark it found (and removed, to make the year
// again), or a first start, which a data root without a year tells. Only
// then does the start count the whole records an append left after a
// table's count (their writer is the run being finished, and the user is
// told); elsewhere they wait for the repair.
void noteCutRunBeingFinished();
bool finishingCutRun();
// What the user is told of such records counted in the table at `basePath`.
std::string cutAppendFinishedNote(const std::string &basePath, uint32_t recordsCounted);

// A year's removal first renames its folder, in one step, to this name
// followed by the year's digits (a name no year is listed by), then removes
// that folder: a removal cut short leaves the year either whole or gone.
inline constexpr const char *kYearInRemovalPrefix = ".usuwanie-roku-";
// The marked name of the year's folder in the data root.
std::string yearInRemovalFolder(const std::string &dataRoot, int year);
// Removes the folders of removals cut short; the years finished, and in
// `failed` those whose folder could not be removed whole.
std::vector<int> finishYearRemovals(const std::string &dataRoot, std::vector<int> &failed);

} // namespace zv
