// An open table file with its memo file and its current record: the engine
// under every work area. Fields are read and written by name or position,
// as typed values or as runtime Values; text is UTF-8 in memory and code
// page 852 on disk (DbfFormat.h has the byte layout).
//
// Navigation follows the old engines: records are numbered from 1; deleted
// records are skipped by goTop/goBottom/skip (unless showDeleted is set);
// moving past the last record lands on the phantom record, number
// recordCount() + 1, whose fields read as blanks and which eof() reports.
//
// Invariants the implementation keeps:
//  (1) A changed record is on disk before its lock is released, before the
//      table moves to another record, and before flush()/close() return.
//  (2) The header's record count never counts a record whose bytes are not
//      written yet (records first, then the header).
//  (3) The header's last-update date is today's after every flush that wrote.
//  (4) After a failed write the table refuses further writes until reopened;
//      reads go on.
//  (5) Reads never take a system call per record: records come from a window
//      read in large blocks. Taking a record lock, goTop/goBottom and
//      refresh() reread what another process may have changed.
//
// Locks are byte-range locks past the end of the data (see kLockBase), so
// they hold between processes and between two Tables on one file in the
// same process. A Table may lock its own locked record again.
#pragma once

#include "platform/db/DbfFormat.h"
#include "platform/db/FieldDef.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class Value;
class IndexOrder;
class KeyExpression;
struct SharedFileState;

using dbf::Flavor;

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
    // ignored). A damaged header or memo file is Corruption naming the file.
    static Result<std::unique_ptr<Table>> open(std::string_view path, const OpenOptions &options = {});
    // Creates a new table and its memo file (when a field is M), replacing
    // existing files; the new table is open exclusively.
    static Result<std::unique_ptr<Table>> create(std::string_view path, const FieldList &fields,
                                                 Flavor flavor = Flavor::DBase,
                                                 const OpenOptions &options = {});

    // Writes what is pending and closes; the first error is returned.
    Status close();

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
    Status skip(long n = 1);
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

    std::string getText(int field) const;            // C: the whole width, trailing blanks kept
    void getText(int field, std::string &out) const; // the same into `out`, reusing its storage
    Decimal getNumber(int field) const;              // N F I Y B: with the field's decimals
    Date getDate(int field) const;                   // D T
    bool getLogical(int field) const;                // L
    Result<std::string> getMemo(int field) const;
    // Any field as a runtime value (memo as text; an unreadable memo is a
    // RuntimeError).
    Value get(int field) const;

    // Writes refuse text that code page 852 cannot hold and numbers that do
    // not fit the field (InvalidArgument naming the field), leaving the
    // field as it was. Writes need the record locked unless the table is
    // open exclusively or file-locked.
    Status setText(int field, std::string_view utf8);
    Status setNumber(int field, const Decimal &value);
    Status setDate(int field, Date value);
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
    // Writes the current record and buffered appends to disk.
    Status flush();
    // Removes the deleted records for good (the table must be exclusive or
    // file-locked); the live ones keep their order, the memo file its blocks.
    // Leaves the table at its top.
    Status pack();

    // ---- Locks ----
    // Locks a record (the current one by default); the own lock again is
    // fine. wait 0 tries once. Rereads the record from disk.
    Status lockRecord(uint32_t recno = 0, std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    Status unlockRecord(uint32_t recno = 0); // 0: the current one
    Status unlockAll();                      // records and file
    bool isLocked(uint32_t recno) const;
    // Whole-file lock: releases our record locks first.
    Status lockFile(std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    Status unlockFile();
    bool hasFileLock() const { return m_fileLocked; }
    bool canWrite() const { return m_exclusive || m_fileLocked; }

    // The last error of a call that returns no Status (addOrder, get).
    const Status &lastError() const { return m_lastError; }

    // ---- Fast scans (benchmarks, key extraction) ----
    // Pointer to the stored bytes of record `recno` (1..recordCount()), valid
    // until the next call on this table.
    Result<const uint8_t *> recordBytes(uint32_t recno);

private:
    friend class IndexOrder;
    Table() = default;
    Status openFiles(std::string_view path, const OpenOptions &options);
    Status loadCurrent(uint32_t recno, bool fromDisk = false);
    Status storeCurrent();
    Status flushAppends();
    Status writeHeaderPrefix();
    Status checkWritable(int field);
    Status fail(Status s);
    Status readHeaderFromDisk(bool *changed);
    bool visible() const;
    Status skipForward(long n);
    Status skipBackward(long n);
    Status seekKey(const std::string &keyBytes, SeekMode mode, bool *found);
    std::string fileName() const;
    dbf::Date3 today() const;
    const KeyExpression *orderExpression() const;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    dbf::Header m_header;
    std::shared_ptr<SharedFileState> m_shared;
    std::vector<uint8_t> m_record; // the current record (or the phantom's blanks)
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
    int m_order = 0;
    std::vector<std::string> m_orderKeys;
    std::vector<uint32_t> m_locks;
    mutable Status m_lastError;
};

// A field of the current record by name, as get(name) reads it; the type's
// empty value when it holds something else. Text keeps its trailing blanks.
Decimal numberField(const Table &t, std::string_view name);
std::string textField(const Table &t, std::string_view name);
Date dateField(const Table &t, std::string_view name);

} // namespace zv
