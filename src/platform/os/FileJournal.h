// A record of every change this layer makes to files and folders, for the
// power-loss replay of the test suite: it rebuilds from the record what a
// disk may hold after a power cut at any point of a run (what was synced,
// and of the rest any part) and starts the program on each such state.
//
// Off unless the environment names the record's file:
//   ZV_FILE_JOURNAL=file  every change is appended to the file, one entry
//                         a change, each written whole in one append (so
//                         threads and child processes interleave entries,
//                         never bytes of them)
// An entry is a line of tab-separated fields, its last field the length of
// the bytes that follow the line (a write's data, a note's text, else 0):
//   create <inode> <path>         a new name for a new, empty file
//   open <inode> <path>           an existing file opened for writing
//   write <inode> <offset>        bytes written at the offset
//   truncate <inode> <size>
//   sync <inode>                  the file's data and size are on disk
//   syncfolder <path>             the folder's names are on disk
//   rename <from> <to>            (an existing <to> replaced)
//   remove <path>                 a file's name removed
//   mkdir <path>
//   rmdir <path>
//   note <pid>                    the text: what the program told the user
// Paths are absolute as the program reached them (links in the folders
// above not resolved).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv::os {

// In-process tests: records this process's changes to `file` from now on
// (appended), or no longer with an empty name.
void recordFileChanges(std::string_view file);

// Whether changes are being recorded.
bool fileJournalOn();

// A line the user was told (a message, a window's caption), recorded
// between the changes around it so that the replay knows what the program
// had said by each point. Nothing when the journal is off.
void noteInFileJournal(std::string_view text);

namespace journal {
// Used by the file layer alone, right after the change succeeded.
void created(int fd, std::string_view path);
void opened(int fd, std::string_view path);
void wrote(int fd, uint64_t offset, const void *data, size_t n);
void truncated(int fd, uint64_t size);
void synced(int fd);
void folderSynced(std::string_view folder);
void renamed(std::string_view from, std::string_view to);
void removed(std::string_view path);
void folderMade(std::string_view path);
void folderRemoved(std::string_view path);
} // namespace journal

} // namespace zv::os
