// The power-loss replay: a run of the built zv records every change its file
// layer makes (ZV_FILE_JOURNAL, platform/os/FileJournal.h); from the record
// and a copy of the program folder as it was before the run, this rebuilds
// what a disk may hold after the power went at a chosen point of the run.
//
// What a power cut keeps, as the file systems promise it and no more:
// - a file's bytes and size as of its last sync; of what was written since,
//   nothing, or any mix of page-sized (or sector-sized) pieces, each piece
//   as one of the file's states since that sync (later writes dropped);
// - a folder's names as of its last sync; the name changes since (a file
//   made, renamed or removed, a folder made or removed) undone, or a first
//   part of them, in their order, kept, as a journalling file system
//   commits them. A rename between two folders is two changes, the new
//   name in one and the old name gone from the other, each kept by a sync
//   of its own folder.
#pragma once

#include "support/FileJournal.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace zv::e2e::powercut {

using Entry = testing::FileChange;

// The record's entries, in order.
std::vector<Entry> readJournal(const std::filesystem::path &file);

// What happened to the changes that were not synced.
enum class Keep {
    Nothing, // every unsynced write and name change lost
    All,     // every unsynced write kept; the name changes a first part of them
    Pages,   // each 4096-byte page of a file as one of its states since its sync
    Sectors, // the same, 512 bytes at a time
};
std::string nameOf(Keep keep);

struct Cut {
    size_t entries = 0; // how many of the record's entries happened
    Keep keep = Keep::Nothing;
    uint32_t seed = 0; // for the pages and the name changes kept
};

class Recording {
public:
    // `root`: the program folder the run worked in, scanned right before the
    // run (its files' inodes are what the record names); `before`: a copy
    // of it as it was then, never changed.
    Recording(std::filesystem::path root, std::filesystem::path before,
              std::map<std::string, uint64_t> inodes, std::vector<Entry> entries);

    const std::vector<Entry> &entries() const { return m_entries; }
    // The points worth cutting at: right after each sync, rename, removal,
    // folder made or removed, and note (what the user was told), and the end.
    std::vector<size_t> cutPoints() const;
    // The notes of the record's first `entries` entries.
    std::vector<std::string> notesBefore(size_t entries) const;
    // Writes the disk as the cut leaves the program folder into `target`
    // (empty or missing).
    void rebuild(const Cut &cut, const std::filesystem::path &target) const;
    // Files and folders whose state after the whole record differs from the
    // folder on disk: changes made around the file layer, which the replay
    // cannot cut. `ignored` names files of the harness (relative paths).
    std::vector<std::string> unrecorded(const std::vector<std::string> &ignored) const;

private:
    std::filesystem::path m_root, m_before;
    std::map<std::string, uint64_t> m_inodes; // relative path -> inode before the run
    std::vector<Entry> m_entries;
};

// The inodes of the files under `root`, by their path relative to it.
std::map<std::string, uint64_t> inodesUnder(const std::filesystem::path &root);

// `count` cut points of `points`, spread over them and drawn with `random`,
// the last point (the run's end) always among them; every one when
// ZV_POWER_CUT=full.
std::vector<size_t> sampleCuts(const std::vector<size_t> &points, size_t count, std::mt19937 &random);

// Counted records of the tables under `root` that hold what no write of ours
// leaves there (bytes of zero in a text, number, date, logical or memo
// field, a deletion flag other than blank or '*'): junk a power cut kept
// where a record should be. Each as "table: record n: why".
std::vector<std::string> junkRecords(const std::filesystem::path &root, long &records);

} // namespace zv::e2e::powercut
