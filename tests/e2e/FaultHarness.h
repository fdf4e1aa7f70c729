// The crash-and-fault harness: the built zv runs an operation with its Nth
// file write made to fail (the process killed, the write torn, an I/O error,
// a full disk), then starts again on what the disk holds; the checks below
// say whether anything was lost, damaged or left half-made.
#pragma once

#include "ZvRun.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zv::e2e::faults {

enum class Fault { Kill, Torn, IoError, DiskFull };
std::string nameOf(Fault fault);

// One run of zv, with or without a fault.
struct Trial {
    RunResult run;
    std::vector<std::string> writes; // the file of each write, in order
    bool hit = false;                // the chosen write was reached
    std::string faulty;              // its file (the first one on a full disk)
};

// Runs zv in `prog`; `write` 0 injects nothing. With ZV_FAULT_WRITE_PATH
// in `env`, `write` counts only the writes to a path holding its text.
Trial runWithFault(ProgramFolder &prog, const std::vector<std::string> &tokens, const std::string &script,
                   const std::string &today, long write, Fault fault,
                   const std::map<std::string, std::string> &env = {});

// The environment (`env` and ZV_FAULT_WRITE_PATH) in which runWithFault's
// `write` counts only the writes to a path holding `part`: a named point of
// the run, which the writes of other threads, or of the windows opened half a
// second after the start wherever the script then is, do not move.
std::map<std::string, std::string> countingWritesTo(const std::string &part,
                                                    std::map<std::string, std::string> env = {});
// How many of a trial's writes went to a path holding `part`.
long writesTo(const Trial &trial, const std::string &part);

// The writes to fail: every one when ZV_FAULT_HARNESS=full, else about
// `count` spread over the run, the first and the last among them.
std::vector<long> sampleOf(long writes, int count);
bool fullMode();

// A run that ended by an abort or a crash signal (not the harness's kill).
bool aborted(const RunResult &run);
// The transcript shows a failure box, a fatal stop or a repair summary row
// of something not repaired.
bool reportsFailure(const RunResult &run);

// Every record of a table as "FIELD=value|..." over `fields` (every field
// when empty); deleted records are marked. Empty with `why` set when the
// table does not open or cannot be read to its end.
std::vector<std::string> recordsOf(const std::filesystem::path &dbf, std::string &why,
                                   const std::vector<std::string> &fields = {});

// Tables under `root` (".dbf", any case) that do not open or cannot be read
// to their end, each with the reason; `checked` counts the tables looked at.
std::vector<std::string> damagedTables(const std::filesystem::path &root, long &checked);

// Files and folders that only a half-done operation leaves behind:
// temporary names of atomic replaces, unfinished archives and unpacked
// entries, backup descriptors in the data root, staging folders.
std::vector<std::string> halfMadeFiles(const std::filesystem::path &programFolder);

// The records of `before` missing from `after` (each counted as often as
// it is missing).
std::vector<std::string> missingRecords(const std::vector<std::string> &before,
                                        const std::vector<std::string> &after);

// The main window's step of a script (the harness's company is the one
// the first start creates).
inline const std::string kMainWindow = script::mainWindow(script::company);

// The first start of a new company: its form filled in, the main window
// closed, no backup at exit.
std::string firstStartScript();

// Sets one option in the data root's options file.
void setOption(const std::filesystem::path &dataRoot, const std::string &name, const std::string &value);

// Appends `count` records to a table, every field filled from the record's
// number, so that each record is told from the others.
void addRecords(const std::filesystem::path &dbf, int count, const std::string &tag);

// The date of the runs after makeCompany's: the day after its first start.
inline constexpr const char *kDayAfterFirstStart = "2025-06-16";

// A company made by the first start (2025-06-15), with its first year 2025,
// records of its own in a per-year table (EWID) and a single one (KLIENT),
// and no backup question at exit.
void makeCompany(ProgramFolder &prog);

// Records as a crash leaves them at a table's end: a blank one (what an
// append writes before its values), the last counted one with each memo
// slot naming `block`, and either written after the counted records,
// counted or not.
std::string blankRecordOf(const std::filesystem::path &dbf);
std::string lastRecordNamingMemo(const std::filesystem::path &dbf, uint32_t block);
void appendRaw(const std::filesystem::path &dbf, const std::string &record, bool counted);
// A number of a table file's header: `size` bytes at `at`, lowest first
// (the record count at 4, the header's and a record's lengths at 8 and 10).
uint32_t headerNumber(const std::string &bytes, size_t at, int size);

// The records of the guarded tables, by the table's path in the program folder.
using Snapshot = std::map<std::string, std::vector<std::string>>;

// One run of zv: its switches, its script, its day.
struct Step {
    std::vector<std::string> tokens;
    std::string script;
    std::string today = kDayAfterFirstStart;
};

// Tables of the data root with records of their own (makeCompany).
extern const std::vector<std::string> kGuarded;

// The records of those of `tables` (paths under `folder`) that exist.
Snapshot readTables(const std::filesystem::path &folder, const std::vector<std::string> &tables,
                    std::string &why);
Snapshot guardedTables(ProgramFolder &prog, std::string &why);
// The guarded records an archive holds; `why` says when it cannot be
// unpacked or a table of it cannot be read.
Snapshot archivedTables(const std::filesystem::path &archive, std::string &why);
// Every archive under `folder` unpacks whole.
void checkArchivesUnder(const std::filesystem::path &folder, std::string &why);

// A program folder with the company of makeCompany, made once.
const std::filesystem::path &companyTemplate();

// Options that exist are told not to offer a backup at exit (also those a
// restore cut short moved aside or unpacked, which the next start may bring
// back); without any (their save failed) the defaults offer it, and the
// user declines: the script's answer to that offer.
std::string declineTheBackupAtExit(const ProgramFolder &prog);
// A start that only runs the database run and ends.
Step startWithoutQuestions(const ProgramFolder &prog);

// The company records of the year's company table (FIRMA), by name.
Snapshot companyRecords(const std::filesystem::path &dataRoot, int year, std::string &why);
// The first start after a run cut short: the company when the run made it
// whole (its record saved and its year no longer marked as being made),
// else the first-start window again.
Step startOrMakeTheCompany(const ProgramFolder &prog, const std::string &today);

// The main window's data-recovery question answered, the window closed and
// the backup offered at exit made into "Kopia.zip" of the program folder.
extern const std::string kBackupAtExit;
// "Kopia.zip" of the program folder made to hold the company with more
// records than its data root then holds (4 in EWID, 3 in KLIENT).
void makeBackupToRestore(ProgramFolder &prog);
// That backup restored from the main window, no automatic archive made
// first; the script ends with the restore (the restored company's notices
// that follow differ from run to run), which this line tells.
extern const std::string kRestoreFromMainWindow;
inline const std::string kRestored = "POWIADOMIENIE: Kopia bezpieczeństwa została przywrócona.";

// Totals of one harness test, printed at its end.
struct Figures {
    long writes = 0;  // writes of the operation run without a fault
    long faults = 0;  // trials whose chosen write was reached
    long tables = 0;  // tables opened and read after the next start
    long records = 0; // counted records compared
    long lost = 0;    // counted records lost or changed
    long aborts = 0;  // runs ended by an abort or a crash signal
    std::string summary(const std::string &name) const;
};

} // namespace zv::e2e::faults
