// Test seams for faults of the disk and of the process.
//
// In-process: makes the Nth write, sync or rename done through this layer
// fail with EIO, so unit tests can show that a half-done operation leaves
// old data whole.
//
// Whole program: the fault harness of the test suite starts zv with these
// environment variables (nothing else sets them):
//   ZV_FAULT_WRITE=N     the Nth (1-based) write of the process is the faulty one
//   ZV_FAULT_KIND=kill   the process dies (SIGKILL) just before that write
//                 torn   the first half of its bytes reaches the file, then
//                        the process dies (a write cut by a power loss)
//                 eio    that write fails with an I/O error
//                 enospc that write and every later one fail: the disk is full
//                        (a truncation that shrinks a file still works)
//   ZV_FAULT_WRITE_PATH=text
//                        only writes to a path holding `text` count towards
//                        ZV_FAULT_WRITE: the Nth of them is the faulty one
//                        (a named point of the run, which writes of other
//                        threads or of windows opened after a delay do not
//                        move)
//   ZV_FAULT_TRACE=file  every write appends "N<tab>path" to the file, and
//                        the faulty one "N<tab>path<tab>fault" (N counts
//                        every write of the process)
// A write is one call that changes a file's bytes or names: a positional
// write, a truncation, a rename, the finishing of a packed archive.
//
// Reads fail by file, not by count (reads ahead on another thread make a
// count of reads differ from run to run):
//   ZV_FAULT_READ=name[@offset][,name[@offset]...]
//                        every read of a file of that name (any letter case,
//                        any folder) that reaches byte `offset` or later
//                        fails with an I/O error; no offset: every read, so
//                        the file opens but nothing of it can be read
//   ZV_FAULT_OPEN=name[,name...]
//                        opening a file of that name fails (access denied)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv::os {

enum class FaultPoint { Write, Sync, Rename };

// The nth (1-based) operation of that kind from now on fails once.
void failNthOperation(FaultPoint point, int nth);
// Every read of a file named `fileName` (any case, any folder) that reaches
// byte `fromOffset` or later fails with EIO, until clearFaults().
void failReadsOf(std::string_view fileName, uint64_t fromOffset = 0);
// Opening a file named `fileName` fails with EACCES, until clearFaults().
void failOpensOf(std::string_view fileName);
void clearFaults();
// Counts one operation; true if it is the one to fail. Used by this layer only.
bool shouldFail(FaultPoint point);

// What the harness makes of one write.
enum class WriteFault { None, Torn, IoError, DiskFull };

// Counts one write to `path` and returns the fault to act out. A chosen
// kill never returns; Torn asks the caller to write part of its bytes and
// then call dieAfterTornWrite.
WriteFault injectedWriteFault(std::string_view path);
[[noreturn]] void dieAfterTornWrite();
// The errno a failing write reports (0 for None and Torn).
int errnoOf(WriteFault fault);

// The errno a read of `n` bytes at `offset` of `path` fails with, 0 when
// it is not made to fail. Used by this layer only.
int injectedReadFault(std::string_view path, uint64_t offset, size_t n);
// The errno opening `path` fails with, 0 when it is not made to fail.
int injectedOpenFault(std::string_view path);

} // namespace zv::os
