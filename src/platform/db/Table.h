// An open table file with its memo file and its current record: the engine
// under every work area. Fields are read and written by name or position,
// as typed values or as runtime Values; text is UTF-8 in memory and in the
// table's code page on disk: 852 in our own tables, the page its language
// driver byte or a ".cpg" file beside it names in tables of other programs
// (DbfFormat.h has the byte layouts).
//
// Tables other xBase programs wrote open in every layout DbfFormat.h reads.
// One whose layout we do not write exactly opens read-only, and a write
// says why (readOnlyReason()). Values such a table holds that are no value
// (a number of asterisks or junk, a null) read as no value, and each is
// noted in warnings().
//
// Navigation follows the old engines: records are numbered from 1; deleted
// records are skipped by goTop/goBottom/skip (unless showDeleted is set);
// moving past the last record lands on the phantom record, number
// recordCount() + 1, whose fields read as blanks and which eof() reports.
//
// Invariants the implementation keeps:
//  (1) A changed record is on disk before its lock is released, before the
//      table moves to another record, and before flush()/close() return.
//      A table held alone keeps its changed records in memory instead (in
//      its read window, or in a run of rewrites' blocks) until flush(), the
//      window moves on or the file goes; another Table on the file in this
//      process reads them from the file once they are written there, which
//      it has the run do first.
//  (2) The header's record count never counts a record whose bytes are not
//      synced to the disk yet (records first, a sync, then the count), so
//      that a power cut, which keeps unsynced pages in any order, never
//      leaves a counted record of junk. It is only ever written under the
//      append lock (or the file lock), from the count the file holds at
//      that moment; rewriting a record writes only the date. A table held
//      alone (exclusive or file-locked) writes its appended records as it
//      goes (a block at a time, appendRecords()) and counts them, after one
//      sync, at flush() or when it lets the file go: never a sync per
//      record or per block. A shared append, which others must see at once,
//      syncs its record before its count; a loop of shared appends holds
//      the table alone for the loop (beginAppendRun()) and pays one sync.
//  (2a) What a save reported to the user wrote is synced before the report:
//      the caller syncs at its commit point (sync(), or
//      TablePool::syncWritten() for every table a save touched), and a
//      table shared with others that was written and not synced since
//      syncs when it closes. Never a sync per record: a loop of writes
//      pays one at its end. A table open exclusively is being made or
//      repaired; whoever makes it syncs it (platform/os/Durability.h, (4)).
//  (3) The header's last-update date is today's after every flush that wrote.
//  (4) After a failed write the table refuses further writes until reopened;
//      reads go on.
//  (5) Reads never take a system call per record: records come from a window
//      read in large blocks (a walk's next window is read on another thread
//      as it enters one, and is no older than the window it follows). Taking
//      a record lock, goTop/goBottom and refresh() reread what another
//      process may have changed.
//
// Locks are byte-range locks past the end of the data (see kLockBase), so
// they hold between processes and between two Tables on one file in the
// same process. A Table may lock its own locked record again.
#pragma once

#include "platform/db/DbfFormat.h"
#include "platform/db/FieldDef.h"
#include "platform/db/FieldSlot.h"
#include "platform/db/FieldText.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Value;
class IndexOrder;
class KeyExpression;
struct SharedFileState;

using dbf::Flavor;

// A FOX date-time: the date and the milliseconds since midnight.
struct DateTime {
    Date date;
    int32_t milliseconds = 0;
    friend bool operator==(const DateTime &, const DateTime &) = default;
};

// What repairTail() may cut after the records it counts: everything the
// repair tells the user it cut (a record cut short, a few stray bytes
// holding no text), or, when the user is told only what was counted (the
// start finishing an append of its own run that was cut), only what holds
// nothing; the rest stays, and appends are refused over it until a repair.
enum class TailCut { Told, HoldingNothing };

// What repairTail() did to the bytes after the counted records.
struct TailRepair {
    uint32_t recordsCounted = 0; // whole records appended but not counted, now counted
    uint64_t bytesCut = 0;       // a record cut short, removed
    // Uncounted records at the end that hold nothing (an append's blank
    // record whose values never came): nobody wrote them, so they are cut.
    uint32_t blankRecordsCut = 0;
    // Uncounted records left where they are, not counted: the first of them
    // names a memo the memo file does not hold (`whyLeft`).
    uint32_t recordsLeft = 0;
    std::string whyLeft;
    // Bytes after the records that are neither records nor the end mark
    // with zero fill (another program's data, stale bytes, a write cut
    // short): cut when shorter than a record and holding no text, left
    // otherwise (and no append writes over them).
    uint64_t strayBytesCut = 0;
    uint64_t strayBytesLeft = 0;
    // What was cut of a record cut short or of such bytes, as a person
    // reads it (DbfFormat.h, shownBytes).
    std::string cutBytes;
    // Counted records at the end that hold nothing (a crash between an
    // append's count and its values): kept, and told, from `firstBlank` on.
    uint32_t blankRecordsCounted = 0;
    uint32_t firstBlank = 0;
    bool changed() const
    {
        return recordsCounted != 0 || bytesCut != 0 || blankRecordsCut != 0 || strayBytesCut != 0;
    }
    // "2 records counted, 37 bytes of a cut record removed", or "nothing to do".
    std::string describe() const;
};

// What Table::mend() did to a table that did not open.
struct TableMend {
    // The header counted more records than the file holds: the count it
    // had, and the whole records the file holds, now counted.
    uint32_t countWas = 0;
    uint32_t countNow = 0;
    bool countMended() const { return countWas != countNow; }
    // The memo file was missing: its name, made anew and empty, and the
    // records whose memo fields named its blocks, now empty.
    std::string memoMade;
    uint32_t memosEmptied = 0;
    TailRepair tail; // what repairTail() did afterwards
};

struct OpenOptions {
    bool readOnly = false;
    // No other handle may open the file meanwhile; appends are then
    // buffered in large blocks (as they are under a file lock).
    bool exclusive = false;
    // Index keys to offer as orders 1..n (see KeyExpression.h).
    std::vector<std::string> indexKeys;
};

class Table {
public:
    // Lock bytes: record n locks kLockBase + n, the whole file locks
    // [kLockBase, kLockBase + kLockSpan), the header append lock is kLockBase.
    static constexpr uint64_t kLockBase = 0x40000000;
    static constexpr uint64_t kLockSpan = 0x3FFFFFFF;
    // How long forced locks and appends wait before giving up (10 s; tests
    // shorten it).
    static std::chrono::milliseconds forceWait();
    static void setForceWait(std::chrono::milliseconds wait);

    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // Opens "<path>" (".dbf" is added when the name has no extension; case is
    // ignored). A damaged or empty file is Corruption naming the file; a
    // layout this engine does not read is NotSupported.
    static Result<std::unique_ptr<Table>> open(std::string_view path, const OpenOptions &options = {});
    // Creates a new table and its memo file (when a field is M), replacing
    // existing files; the new table is open exclusively. The files are
    // written beside under temporary names, synced and renamed into place,
    // so a crash never leaves a half-made table under the name.
    static Result<std::unique_ptr<Table>> create(std::string_view path, const FieldList &fields,
                                                 Flavor flavor = Flavor::DBase,
                                                 const OpenOptions &options = {});
    // The same, with `fill` writing the first records into the new table
    // before it is synced and renamed into place. Without `replace` an
    // existing table at `path` is left alone and the new one discarded.
    static Status build(std::string_view path, const FieldList &fields, Flavor flavor,
                        const std::function<Status(Table &)> &fill, bool replace = true);

    // Writes what is pending and closes; the first error is returned.
    Status close();

    // ---- Kept open between uses (see KeptTables.h) ----
    // The data file a path names: ".dbf" added when the name has no extension.
    static std::string dataFilePath(std::string_view path);
    // Whether reopen() can ever take this table back: not after a failed
    // write, not when open exclusively, not with a memo or code page file.
    bool canBeKept() const;
    // Writes what is pending and releases every lock; the files stay open.
    Status release();
    // Makes a released table stand as a fresh open with `options` would,
    // the caller having checked that its folder did not change since the
    // open (so its path names the same file and no code page file appeared
    // beside it): natural order, deleted records hidden, the open's own
    // warnings only, on the first record, the count and every record read
    // from the disk again. NotSupported when it was opened with other
    // options or records were added, cut or counted since the open.
    Status reopen(const OpenOptions &options);

    // ---- The file ----
    const std::string &path() const;     // as found on disk
    const std::string &memoPath() const; // empty without a memo file
    std::string alias() const;           // file name without extension, upper case: "FIRMA"
    Flavor flavor() const { return m_header.flavor; }
    const dbf::Header &header() const { return m_header; }
    const FieldList &fields() const { return m_header.fields; }
    int fieldCount() const { return int(m_header.fields.size()); }
    // 0-based field position by name (letter case ignored); -1 if missing.
    int fieldIndex(std::string_view name) const;
    bool isReadOnly() const { return m_readOnly; }
    // Why the table's layout is read but not written; empty when it is written.
    const std::string &readOnlyReason() const { return m_header.readOnlyReason; }
    CodePage codePage() const { return m_header.codePage; }
    // What lies after the counted records (see DbfFormat.h, describeTail).
    const dbf::Tail &tail() const { return m_tail; }
    // Values read as no value, and the tail found at open (at most
    // kMaxWarnings texts, each naming the file, record and field).
    const std::vector<std::string> &warnings() const { return m_warnings; }
    static constexpr size_t kMaxWarnings = 100;

    // Records in the file, deleted ones included (what the header says, plus
    // our own pending appends). Rereads the header when another process may
    // have appended.
    uint32_t recordCount() const;
    Status refresh();

    // ---- Navigation ----
    void setShowDeleted(bool show) { m_showDeleted = show; }
    bool showDeleted() const { return m_showDeleted; }
    Status goTop();
    Status goBottom();
    Status skip(long n = 1)
    {
        // A walk's common step, without a call: the next record in natural
        // order is live and lies in the read window, which is still valid.
        if (n == 1 && m_order == 0 && !m_dirty && !m_eof && m_recno >= m_window.first &&
            m_recno - m_window.first + 1 < m_window.count && m_window.generation == *m_writeGeneration &&
            m_current == m_window.bytes.data() + size_t(m_recno - m_window.first) * m_header.recordLength) {
            const uint8_t *next = m_current + m_header.recordLength;
            if (m_showDeleted || next[0] != dbf::kDeletedFlag) {
                m_current = next;
                ++m_recno;
                m_bof = false;
                return Status::ok();
            }
        }
        return skipSteps(n);
    }
    // Any record, deleted or not; a number past the end lands on the phantom.
    Status goTo(uint32_t recno);
    uint32_t recno() const { return m_recno; }
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    // ---- Orders (indexes) ----
    // 0 is natural order; 1..n the index keys given at open (or added).
    int addOrder(std::string_view keyExpression); // returns its number, or 0 with lastError()
    Status setOrder(int order);
    int order() const { return m_order; }
    const std::vector<std::string> &orderKeys() const { return m_orderKeys; }
    // The current record's key bytes (code page 852) in the current order;
    // empty in natural order.
    std::string currentKey() const;
    // Positions on the first record (in the current order) whose key begins
    // with `key` (Prefix) or equals it apart from trailing blanks (Exact).
    // False and the phantom record when none does. Text is UTF-8.
    enum class SeekMode { Exact, Prefix };
    Result<bool> seek(std::string_view key, SeekMode mode = SeekMode::Prefix);
    // A text, a date, a logical or a number (formatted as the key stores it).
    Result<bool> seekValue(const Value &key, SeekMode mode = SeekMode::Prefix);

    // ---- The current record ----
    bool isDeleted() const;
    Status setDeleted(bool deleted);
    // The stored bytes of a field.
    std::string_view raw(int field) const;

    std::string getText(int field) const; // C: the whole width, trailing blanks kept; V Q
    // The same into `out`, reusing its storage.
    void getText(int field, std::string &out) const
    {
        const Slot &slot = m_slots[size_t(field)];
        if (slot.plainText)
            m_text->read(m_current + slot.offset, slot.length, out);
        else
            readText(field, out);
        if (slot.zeroIsBlank && std::memchr(out.data(), 0, out.size())) [[unlikely]]
            zerosToBlanks(out);
    }
    // N F I Y B: with at least the field's decimals; 0 where the field holds
    // no value (see number()).
    [[gnu::always_inline]] Decimal getNumber(int field) const
    {
        const Slot &slot = m_slots[size_t(field)];
        Decimal value;
        if (slot.fast == FastRead::Number &&
            dbf::readNumberInSixteen(m_current + slot.sixteen, slot.shape, slot.decimals, value))
            return value;
        return readNumber(field);
    }
    // The number, or nothing (and a warning) when the field holds asterisks,
    // junk or a null.
    std::optional<Decimal> number(int field) const;
    [[gnu::always_inline]] Date getDate(int field) const // D T
    {
        const Slot &slot = m_slots[size_t(field)];
        if (slot.fast != FastRead::Date)
            return getDateTime(field).date;
        const dbf::Date3 d = dbf::parseDate(m_current + slot.offset);
        return d.year ? Date::fromYmd(d.year, d.month, d.day) : Date();
    }
    DateTime getDateTime(int field) const; // T with its time; D at midnight
    bool getLogical(int field) const       // L
    {
        const uint8_t c = m_current[m_slots[size_t(field)].offset];
        return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    // Memo fields: the text, without the end marks and with the soft line
    // breaks of DOS editors (0x8D 0x0A) taken out; binary memos byte for byte.
    Result<std::string> getMemo(int field) const;
    // FOX tables: the field holds null.
    bool isNull(int field) const;
    // Any field as a runtime value (memo as text; an unreadable memo is a
    // RuntimeError; a null or no number is NIL; a date-time its date).
    Value get(int field) const;

    // Writes refuse text that code page 852 cannot hold and numbers that do
    // not fit the field (InvalidArgument naming the field), leaving the
    // field as it was. Writes need the record locked unless the table is
    // open exclusively or file-locked.
    Status setText(int field, std::string_view utf8);
    Status setNumber(int field, const Decimal &value);
    Status setDate(int field, Date value);
    Status setDateTime(int field, DateTime value);
    Status setLogical(int field, bool value);
    Status setMemo(int field, std::string_view utf8);
    Status set(int field, const Value &value);
    // By name: InvalidArgument when the table has no such field.
    Value get(std::string_view name) const;
    Status set(std::string_view name, const Value &value);

    // Appends a blank record and makes it current. Unless the table is
    // exclusive or file-locked, the new record is locked (RECAPPEND); the
    // header's append lock is waited for up to `wait`.
    Status append(std::chrono::milliseconds wait = forceWait());
    // The same, with the new record holding `record`: its stored bytes,
    // deleted flag first, header().recordLength long (for copying records
    // between tables of the same code page). A memo field must point at no
    // block: a block number from another file would name the wrong text.
    Status appendRecord(std::string_view record, std::chrono::milliseconds wait = forceWait());
    // Many such records laid end to end, in one write, counted at the next
    // flush() (or close): for filling a table this process holds alone
    // (exclusive or file-locked; InvalidArgument otherwise). The records are
    // checked as appendRecord() checks one, all before anything is written;
    // the last one becomes current.
    Status appendRecords(std::string_view records);
    // Writes the current record and buffered appends to disk, and counts
    // the appended records (after a sync: invariant (2)); within a run of
    // appends they are counted when the run ends.
    Status flush();
    // A loop of appends to a table shared with others: one sync for the
    // loop, not one per record (invariant (2)). The run holds the table
    // alone (it takes the file lock, waiting up to `wait`, unless the table
    // is held already, dropping record locks held), so its appends are
    // written as they go and counted, after one sync, by endAppendRun()
    // (or when the table lets the file go). Others wait for the file
    // meanwhile and see the records once counted.
    Status beginAppendRun(std::chrono::milliseconds wait = forceWait());
    Status endAppendRun();
    // A loop of rewrites of scattered records of a table shared with others:
    // a read per block of records and a few writes per block of changed
    // ones, not a read and a write per record (HeldRecords.h). The run holds
    // the table alone (it takes the file lock, waiting up to `wait`, unless
    // the table is held already; Busy when another workstation holds the
    // file or one of its records), so a record read with its block is what
    // the file holds. A changed record stays in its block, since its lock is
    // the file's and does not go at unlockRecord(), until the block makes
    // room, flush(), or another Table on the file in this process reads
    // records (it has them written first). endRewriteRun() writes them,
    // syncs them when anything was written (invariant (2a)), and lets the
    // file go if the run took it; so does letting the file go.
    Status beginRewriteRun(std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    Status endRewriteRun();
    // Forgets what was written into the current record and not stored yet,
    // and the appended records not written yet (a table held alone buffers
    // them): the current record reads as the disk holds it again, an
    // appended one is gone and the table stands on its phantom record.
    Status discardChanges();
    // flush(), the appended records counted, then the data and memo files
    // synced to the disk.
    Status sync();
    // Whether something was written and not synced yet (a changed record
    // or a buffered append not yet written counts as well).
    bool hasUnsyncedWrites() const;
    // Counts the whole records an interrupted append left after the counted
    // ones and removes a record cut in half; the table must be exclusive or
    // file-locked. A counted record is never touched.
    Result<TailRepair> repairTail(TailCut cut = TailCut::Told);
    // Mends what keeps a table file of ours from opening when a repair can
    // settle it without losing a whole record, then repairs its tail (as
    // repairTail()) and closes it: a header counting more records than the
    // file holds (a file cut short) counts the whole records there, and a
    // record cut in half after them is removed; a missing memo file (.dbt,
    // .fpt) is made anew, empty, once the memo fields of every record are
    // emptied (their texts went with the file). Every other fault is the
    // open's error, and nothing is written. The table is taken exclusively;
    // each step is written and synced before the next, so a crash leaves a
    // table the next mend takes up.
    static Result<TableMend> mend(std::string_view path);
    // Refuses a write over what follows the counted records, or one that
    // leaves it behind (an append, a pack, a rewrite of the table), while it
    // holds something: uncounted records, a record cut short holding a value,
    // other bytes than the end mark and zero fill. Records holding nothing
    // may go. Corruption naming the file and what lies there, then
    // `notDone` ("nie dopisano nowego rekordu, aby ich nie zamazać").
    Status checkNothingAfterCount(std::string_view notDone = kAppendNotDone);
    static constexpr const char *kAppendNotDone = "nie dopisano nowego rekordu, aby ich nie zamazać";
    // Removes the deleted records for good (the table must be exclusive or
    // file-locked); the live ones keep their order, the memo file its blocks.
    // Leaves the table at its top.
    Status pack();

    // ---- Locks ----
    // Locks a record (the current one by default); the own lock again is
    // fine. wait 0 tries once. Rereads the record from disk.
    Status lockRecord(uint32_t recno = 0, std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    Status unlockRecord(uint32_t recno = 0); // 0: the current one
    // Makes record `recno` current under its lock (the own lock again is
    // fine), read from the disk once the lock is held: a goTo() and a
    // lockRecord() of it in one read.
    Status goToLocked(uint32_t recno, std::chrono::milliseconds wait);
    Status unlockAll(); // records and file
    bool isLocked(uint32_t recno) const;
    // Whole-file lock: releases our record locks first.
    Status lockFile(std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    Status unlockFile();
    bool hasFileLock() const { return m_fileLocked; }
    bool canWrite() const { return m_exclusive || m_fileLocked; }
    // A write failed: the table refuses further writes until reopened.
    bool writeFailed() const { return m_failed; }

    // The last error of a call that returns no Status (addOrder, get).
    const Status &lastError() const { return m_lastError; }

    // ---- Lookups by value ----
    // The numbers (ascending, deleted records too) of the records whose
    // fields hold the values as a query compares them (see ValueIndex.h):
    // maybe a few more, which the caller checks, never fewer. An index of
    // the fields is built on first use and kept like the orders'.
    // NotSupported for fields or values it does not index.
    Result<std::vector<uint32_t>> recordsHolding(const std::vector<int> &fields,
                                                 const std::vector<Value> &values);

    // ---- Checks ----
    // Records holding what no writer leaves: a deleted flag other than a
    // blank or '*', a memo field naming no block or a block outside the memo
    // file, and the memo that ends the file cut short. At most `most` texts,
    // each naming the file, the record and the fault; reads every record
    // once and the last memo.
    Result<std::vector<std::string>> damagedRecords(size_t most = 20);

    // ---- Fast scans (benchmarks, key extraction) ----
    // Pointer to the stored bytes of record `recno` (1..recordCount()), valid
    // until the next call on this table.
    Result<const uint8_t *> recordBytes(uint32_t recno);

private:
    friend class IndexOrder;
    Table() = default;
    // Writes the new files beside and renames them into place; their path.
    static Result<std::string> buildFiles(std::string_view path, const FieldList &fields, Flavor flavor,
                                          const std::function<Status(Table &)> &fill, bool replace);
    Status openFiles(std::string_view path, const OpenOptions &options);
    Result<TableMend> mendOpened();
    // Writes the memo fields of records 1..records empty; how many records
    // had one that was not.
    Result<uint32_t> emptyMemoFields(uint32_t records);
    // The bytes after the counted records, at most what the tail read takes
    // in; `unread` is set to how many lie past them.
    Result<std::vector<uint8_t>> bytesAfterCount(uint64_t fileSize, uint64_t &unread);
    // The whole uncounted records after the counted ones, as they lie in the
    // file (at most what the tail read takes in).
    Result<std::vector<uint8_t>> uncountedRecords(uint64_t fileSize);
    // Why a record's memo fields do not name memos the memo file holds;
    // empty when they do.
    std::string badMemoReference(const uint8_t *record) const;
    // How many counted records at the end hold nothing (live ones).
    Result<uint32_t> trailingBlankRecords();
    Status makeMissingMemo();
    // Refuses a new memo text when a record names a memo that new blocks
    // would change: one past the end of the memo file, or one whose counted
    // length runs past it.
    Status checkNamedMemosStay(int field);
    // Why new blocks would change a memo that one of `count` records from
    // record `first` (their bytes in `records`) names; empty when none.
    Result<std::string> memoChangedByGrowth(const uint8_t *records, uint32_t first, uint32_t count) const;
    Status loadCurrent(uint32_t recno, bool fromDisk = false);
    // A run of rewrites' record `recno`, read with its block when not held.
    Result<const uint8_t *> heldRecordBytes(uint32_t recno);
    // The run's changed records written, with the date after them.
    Status writeHeldChanges();
    // What every read of records from the file does first: the changed
    // records a run of rewrites holds (this Table's or another's on the
    // same file) written.
    Status writeHeldChangesOfFile();
    // The run's blocks let go, with any change not written (a failed table's).
    void dropHeldRecords();
    // Makes record `recno`, whose bytes are `bytes`, the current one: read
    // in place from the window, copied when they lie anywhere else.
    void showRecord(uint32_t recno, const uint8_t *bytes);
    bool inWindow(const uint8_t *bytes) const;
    void dropWindow();
    Result<size_t> readWindowBytes(uint64_t offset, size_t length, bool forward);
    // The current record's own copy, to be changed (copied from the window
    // first when it is read in place there).
    uint8_t *writableRecord();
    Status storeCurrent();
    Status checkCopiedRecord(const uint8_t *bytes) const;
    Status flushAppends();
    // Invariant (2) for a table held alone: the records flushAppends()
    // wrote past the count on disk, and their memos, synced, then counted.
    Status countOwnRecords();
    // Notes a rewrite of records (noteOwnWrite): at once, or, while we hold
    // the file lock, once when we let it go.
    void noteRewrite();
    void settleOwedSignature();
    Status writeDate();
    Status writeCount(uint32_t count);
    // writeCount after appended records; a failure takes them away again
    // (cutAppended).
    Status writeCountOfAppended(uint32_t count);
    Status cutAppended(Status failed);
    Status readCountFromDisk(uint32_t *count);
    Status readTail(uint64_t fileSize);
    void warn(std::string text) const;
    Status readOnlyError() const;
    Status beginWholeFileWrite(const char *what);
    Decimal numberOrZero(int field) const;
    Decimal readNumber(int field) const;              // getNumber() past its inline path
    void readText(int field, std::string &out) const; // getText() past its inline path
    // Zero bytes, which writers in C leave in texts as padding, read as the
    // blanks they stand for.
    static void zerosToBlanks(std::string &text);
    void noteSlots();
    // Zero bytes in texts, which writers in C leave as padding, read as
    // blanks in every table but ours (language driver 852) whose first
    // records hold none: the look for them costs our own reads nothing.
    void noteZerosInText();
    // Ok when the current record's field may be written now; inline for
    // the common case, since a table being filled sets every field.
    Status checkWritable(int field)
    {
        if (field >= 0 && field < fieldCount() && !m_failed && !m_readOnly && !m_eof && canWrite()) [[likely]]
            return Status::ok();
        return whyNotWritable(field);
    }
    Status whyNotWritable(int field);
    Status fail(Status s);
    // What every write is told once a write failed, with the first reason.
    Status refusedAfterFailure() const;
    // The header's first bytes; drops the cached keys when the file is not
    // as this process last knew it.
    Status readSignature(uint8_t (&prefix)[8], bool *changed);
    Status readHeaderFromDisk(bool *changed);
    bool visible() const;
    // What a jump to either end does first: the current record stored, what
    // other processes wrote read, the table no longer before its beginning.
    Status beforeJump();
    Status goEnd(bool top);
    Status skipSteps(long n);
    Status skipForward(long n);
    Status skipBackward(long n);
    Status seekKey(const std::string &keyBytes, SeekMode mode, bool *found);
    std::string fileName() const;
    dbf::Date3 today() const;
    const KeyExpression *orderExpression() const;
    // The fields' names, types and sizes: cached keys are kept per layout.
    std::string layoutId() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    dbf::Header m_header;
    std::shared_ptr<SharedFileState> m_shared;
    // Each field's place in the record, and which inline read it takes
    // (FieldSlot.h): a number or date field of a table without null flags
    // (a number of the form our writes leave, in a record of sixteen bytes
    // or more, with one load of the sixteen bytes from `sixteen` on).
    enum class FastRead : uint8_t { None, Number, Date };
    // A field's text goes straight through m_text unless it is a FOX
    // variable-length field or the table holds UTF-8 (plainText false); a
    // text field that is no binary one reads zero bytes as blanks where
    // the table may hold them (zeroIsBlank, noteZerosInText).
    struct Slot {
        uint32_t offset;
        uint16_t length;
        uint8_t decimals;
        FastRead fast;
        uint32_t sixteen;
        dbf::NumberShape shape;
        bool plainText;
        bool zeroIsBlank;
    };
    std::vector<Slot> m_slots;
    // Where a name was last found, by where the caller keeps it: walks look
    // their fields up by the same literals record after record, and a hint
    // costs one comparison (it is checked like any field) instead of a scan.
    struct FieldHint {
        const char *name = nullptr;
        int field = -1;
    };
    mutable std::array<FieldHint, 16> m_fieldHints{};
    const dbf::FieldText *m_text = nullptr;      // the table's page's reader
    const uint64_t *m_writeGeneration = nullptr; // m_shared's, for the inline skip()
    // Records [first, first + count) as read in one block; stale once the
    // file's write generation moved on (unless our changes wait in it).
    struct ReadWindow {
        std::vector<uint8_t> bytes;
        uint32_t first = 0;
        uint32_t count = 0;
        uint64_t generation = 0;
    } m_window;
    // The current record's bytes: in the read window while it is only read
    // (recordBytes() copies them into m_record before it reads another
    // window), in m_record once changed or read from elsewhere, m_blank for
    // the phantom record.
    const uint8_t *m_current = nullptr;
    std::vector<uint8_t> m_record;
    std::vector<uint8_t> m_blank;
    uint32_t m_recno = 1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_dirty = false;
    bool m_readOnly = false;
    bool m_exclusive = false;
    bool m_fileLocked = false;
    bool m_showDeleted = false;
    bool m_failed = false;
    std::string m_failure; // the first failed write's message
    int m_order = 0;
    std::vector<std::string> m_orderKeys;
    std::vector<uint32_t> m_locks;
    dbf::Tail m_tail;
    mutable std::vector<std::string> m_warnings;
    mutable Status m_lastError;
};

// The user's words for a field the table lacks, the table's name first.
std::string missingField(std::string_view table, std::string_view field);

// A field of the current record by name, as get(name) reads it; the type's
// empty value when it holds something else. Text keeps its trailing blanks.
Decimal numberField(const Table &t, std::string_view name);
std::string textField(const Table &t, std::string_view name);
Date dateField(const Table &t, std::string_view name);
// `value` as the named number field keeps it once set(): rounded to the
// field's decimals. A value worked out to more decimals than the field holds
// is compared through this, so an unchanged record is not written again.
Decimal numberAsStored(const Table &t, std::string_view name, const Decimal &value);

} // namespace zv
