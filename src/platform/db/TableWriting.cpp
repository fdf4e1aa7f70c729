// Writing a table: the header's date and count, changed records written
// back (at once, or held in the window while the table is ours alone),
// field values set in the current record, appends (shared ones under the
// header append lock, buffered ones in blocks) and the pack. Every write is
// checked; the first failure stops further writes until the table is
// opened again.
#include "platform/db/Table.h"

#include "platform/db/FieldText.h"
#include "platform/db/TableInternal.h"
#include "platform/runtime/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv {

using namespace tablefile;

// The last-update date, written once a day per handle: rewriting a record
// never writes the count, which another process may have moved on.
Status Table::writeDate()
{
    dbf::Date3 now = today();
    if (m_impl->dateWritten && now.year == m_header.lastUpdate.year &&
        now.month == m_header.lastUpdate.month && now.day == m_header.lastUpdate.day)
        return Status::ok();
    m_header.lastUpdate = now;
    uint8_t date[3];
    dbf::encodeDate(now, date);
    if (Status s = m_impl->file.writeAt(1, date, sizeof date); !s)
        return fail(s);
    m_impl->dateWritten = true;
    return Status::ok();
}

// The date and the count in one write. Callers hold the append lock (or the
// file) and computed `count` from the count the file holds.
Status Table::writeCount(uint32_t count)
{
    dbf::Date3 now = today();
    uint8_t bytes[7];
    dbf::encodeDate(now, bytes);
    dbf::encodeCount(count, bytes + 3);
    if (Status s = m_impl->file.writeAt(1, bytes, sizeof bytes); !s)
        return fail(s);
    m_header.lastUpdate = now;
    m_header.recordCount = count;
    m_impl->dateWritten = true;
    return Status::ok();
}

// Appended records written past the count that the count will not follow
// (its write, or the end mark's, failed) go again: the file is cut back to
// the counted records and their end mark, so that no repair counts records
// the caller was told were not saved. Under the lock the append holds; best
// effort, since the table is marked failed already and is opened again
// before its next write. Returns `failed`.
Status Table::cutAppended(Status failed)
{
    const uint64_t end = m_header.dataEnd();
    if (m_impl->file.truncate(end)) {
        const uint8_t mark = dbf::kEndOfFile;
        // A mark that does not go is told with the failure it follows.
        failed = keepFirst(std::move(failed), m_impl->file.writeAt(end, &mark, 1));
        m_tail = {};
    }
    return failed;
}

// writeCount after appended records; a failure takes them away again.
Status Table::writeCountOfAppended(uint32_t count)
{
    Status s = writeCount(count);
    return s ? s : cutAppended(s);
}

Status Table::readCountFromDisk(uint32_t *count)
{
    uint8_t bytes[4];
    auto got = m_impl->file.readAt(4, bytes, sizeof bytes);
    if (!got)
        return got.status();
    if (*got < sizeof bytes)
        return Status::corruption(fileName() + ": " + dbf::shorterThanHeader());
    *count = dbf::decodeCount(bytes);
    return Status::ok();
}

void tablefile::noteOwnWrite(SharedFileState &shared, uint64_t &ourGeneration, const dbf::Header &header,
                             const os::File &file)
{
    ++shared.writeGeneration;
    ourGeneration = shared.writeGeneration;
    FileSignature sig;
    sig.recordCount = header.recordCount;
    sig.date[0] = uint8_t(header.lastUpdate.year >= 1900 ? header.lastUpdate.year - 1900 : 0);
    sig.date[1] = uint8_t(header.lastUpdate.month);
    sig.date[2] = uint8_t(header.lastUpdate.day);
    if (auto stamp = file.stamp())
        sig.stamp = *stamp;
    shared.known = sig;
    shared.knownValid = true;
}

// ---- Changed records ----

uint8_t *Table::writableRecord()
{
    if (m_current != m_record.data()) {
        std::memcpy(m_record.data(), m_current, m_header.recordLength);
        m_current = m_record.data();
    }
    return m_record.data();
}

Status Table::storeCurrent()
{
    if (!m_dirty)
        return Status::ok();
    // Keeps invariant (4): a record changed before a write failed is not
    // written when the table moves on; the failure is told again.
    if (m_failed) {
        m_dirty = false;
        return flush();
    }
    Impl &im = *m_impl;
    m_dirty = false;
    const uint32_t len = m_header.recordLength;
    if (m_recno > m_header.recordCount) {
        m_shared->update(m_recno, m_record.data());
        std::memcpy(im.pending.data() + size_t(m_recno - m_header.recordCount - 1) * len, m_record.data(),
                    len);
    } else if (uint8_t *held = im.held ? im.held->find(m_recno, m_header.recordCount) : nullptr) {
        // A run of rewrites: kept in its block and written with its
        // neighbours; other Tables on the file read it once it is written.
        m_shared->update(m_recno, m_record.data());
        std::memcpy(held, m_record.data(), len);
        im.held->changed(m_recno);
        ++m_shared->writeGeneration;
        m_shared->heldChanges = this;
    } else if (canWrite() && m_window.count && m_recno >= m_window.first &&
               m_recno < m_window.first + m_window.count) {
        // Exclusive: keep it in the window and write the changed span later.
        m_shared->update(m_recno, m_record.data());
        std::memcpy(m_window.bytes.data() + size_t(m_recno - m_window.first) * len, m_record.data(), len);
        im.dirtyFrom = im.dirtyFrom ? std::min(im.dirtyFrom, m_recno) : m_recno;
        im.dirtyTo = std::max(im.dirtyTo, m_recno);
    } else {
        // The date goes first, so that the record is either written whole or
        // left as it was when a write fails; the record's one write is last.
        if (Status s = writeDate(); !s)
            return s;
        if (Status s = im.file.writeAt(m_header.recordOffset(m_recno), m_record.data(), len); !s)
            return fail(s);
        m_shared->update(m_recno, m_record.data());
        if (m_window.count && m_recno >= m_window.first && m_recno < m_window.first + m_window.count)
            std::memcpy(m_window.bytes.data() + size_t(m_recno - m_window.first) * len, m_record.data(), len);
        noteRewrite();
    }
    return Status::ok();
}

Status Table::flushAppends()
{
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    bool wrote = false;
    if (Status s = writeHeldChanges(); !s)
        return s;
    if (im.dirtyFrom != 0) {
        uint32_t from = im.dirtyFrom, to = im.dirtyTo;
        im.dirtyFrom = im.dirtyTo = 0;
        const uint8_t *src = m_window.bytes.data() + size_t(from - m_window.first) * len;
        if (Status s = im.file.writeAt(m_header.recordOffset(from), src, size_t(to - from + 1) * len); !s)
            return fail(s);
        wrote = true;
    }
    if (im.pendingCount != 0) {
        // We hold the file, so the count on disk is ours; a different one
        // means the file changed under us and nothing may be written over it.
        const uint32_t counted = m_header.recordCount - im.uncountedOwn;
        uint32_t onDisk = 0;
        if (Status s = readCountFromDisk(&onDisk); !s)
            return fail(s);
        if (onDisk != counted)
            return fail(Status::ioError(fileName() + ": " + countChanged(counted, onDisk, im.pendingCount)));
        if (im.uncountedOwn == 0)
            if (Status s = checkNothingAfterCount(); !s)
                return fail(s);
        // Keeps invariant (2): the records now, the count once they are synced.
        im.pending.push_back(dbf::kEndOfFile);
        Status s = im.file.writeAt(m_header.recordOffset(m_header.recordCount + 1), im.pending.data(),
                                   im.pending.size());
        im.pending.pop_back();
        if (!s)
            return fail(s);
        m_header.recordCount += im.pendingCount;
        im.uncountedOwn += im.pendingCount;
        m_tail = {};
        im.pendingCount = 0;
        im.pending.clear();
        wrote = false; // the date goes with the count
    }
    if (wrote) {
        if (Status s = writeDate(); !s)
            return s;
        noteRewrite();
    }
    return Status::ok();
}

// Under the file lock no other workstation writes, so the file's signature
// (its stamp, a system call) is not needed to tell our writes from theirs
// until we let the file go: a loop of rewrites takes it once. Other Tables
// on the file in this process see a newer generation and reread their
// windows; with no signature known they take the file's as it stands.
void Table::noteRewrite()
{
    if (!m_fileLocked) {
        noteOwnWrite(*m_shared, m_window.generation, m_header, m_impl->file);
        return;
    }
    ++m_shared->writeGeneration;
    m_window.generation = m_shared->writeGeneration;
    m_shared->knownValid = false;
    m_impl->signatureOwed = true;
}

void Table::settleOwedSignature()
{
    if (!m_impl->signatureOwed)
        return;
    m_impl->signatureOwed = false;
    noteOwnWrite(*m_shared, m_window.generation, m_header, m_impl->file);
}

Status Table::countOwnRecords()
{
    Impl &im = *m_impl;
    if (im.uncountedOwn == 0 || m_failed)
        return Status::ok();
    if (im.memo.isOpen())
        if (Status s = im.memo.sync(); !s)
            return fail(s);
    if (Status s = im.file.sync(); !s)
        return fail(s);
    const uint32_t count = m_header.recordCount;
    // A count that cannot be written takes the uncounted records away again.
    m_header.recordCount -= im.uncountedOwn;
    im.uncountedOwn = 0;
    if (Status s = writeCountOfAppended(count); !s)
        return s;
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    return Status::ok();
}

Status Table::flush()
{
    if (m_failed)
        return refusedAfterFailure();
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = flushAppends(); !s)
        return s;
    return m_impl->appendRun ? Status::ok() : countOwnRecords();
}

Status Table::beginAppendRun(std::chrono::milliseconds wait)
{
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (m_impl->appendRun)
        return Status::ok();
    if (!canWrite()) {
        if (Status s = lockFile(wait); !s)
            return s;
        m_impl->appendRunTookFile = true;
    }
    m_impl->appendRun = true;
    return Status::ok();
}

Status Table::endAppendRun()
{
    Impl &im = *m_impl;
    if (!im.appendRun)
        return Status::ok();
    im.appendRun = false;
    Status s = m_failed ? refusedAfterFailure() : flush();
    if (im.appendRunTookFile) {
        im.appendRunTookFile = false;
        // Counts what the run appended (after the sync) and lets the file go.
        if (Status u = unlockFile(); s && !u)
            s = u;
    }
    return s;
}

Status Table::discardChanges()
{
    Impl &im = *m_impl;
    m_dirty = false;
    if (im.pendingCount != 0) {
        // The appended records' keys went into the shared caches.
        im.pending.clear();
        im.pendingCount = 0;
        m_shared->dropIndexes();
    }
    if (m_recno > m_header.recordCount)
        return loadCurrent(0);
    return loadCurrent(m_recno, /*fromDisk=*/true);
}

Status Table::sync()
{
    if (Status s = flush(); !s)
        return s;
    if (m_readOnly)
        return Status::ok();
    if (Status s = countOwnRecords(); !s)
        return s;
    if (m_impl->memo.isOpen())
        if (Status s = m_impl->memo.sync(); !s)
            return fail(s);
    if (Status s = m_impl->file.sync(); !s)
        return fail(s);
    return Status::ok();
}

bool Table::hasUnsyncedWrites() const
{
    const Impl &im = *m_impl;
    return m_dirty || im.dirtyFrom != 0 || im.pendingCount != 0 || im.uncountedOwn != 0 ||
           (im.held && im.held->hasChanges()) || im.file.hasUnsyncedWrites() ||
           (im.memo.isOpen() && im.memo.hasUnsyncedWrites());
}

// Whole-file writes (pack, repair) need a writable layout and the table to
// ourselves, with everything pending written first.
Status Table::beginWholeFileWrite(const char *what)
{
    if (m_readOnly)
        return readOnlyError();
    if (!canWrite())
        return Status::invalidArgument(fileName() + ": " + what + " needs the table to itself");
    if (Status s = flush(); !s)
        return s;
    // The write goes around a run of rewrites' blocks, which then hold
    // records no longer there: the run goes on without them.
    dropHeldRecords();
    return Status::ok();
}

Status Table::pack()
{
    if (Status s = beginWholeFileWrite("packing"); !s)
        return s;
    // The pack ends the file after the records: what follows them must
    // hold nothing.
    if (Status s = checkNothingAfterCount("nie spakowano tabeli, aby ich nie stracić"); !s)
        return s;
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    const uint32_t count = m_header.recordCount;
    // Live records move down in blocks; reading stays ahead of writing, so
    // a record is never overwritten before it has been read.
    std::vector<uint8_t> out;
    uint32_t kept = 0;
    uint64_t writeAt = m_header.recordOffset(1);
    for (uint32_t r = 1; r <= count; ++r) {
        auto rec = recordBytes(r);
        if (!rec)
            return rec.status();
        if ((*rec)[0] == dbf::kDeletedFlag)
            continue;
        out.insert(out.end(), *rec, *rec + len);
        ++kept;
        if (out.size() >= kWindowBytes) {
            if (Status s = im.file.writeAt(writeAt, out.data(), out.size()); !s)
                return fail(s);
            writeAt += out.size();
            out.clear();
            dropWindow(); // the window may hold bytes we just moved
        }
    }
    out.push_back(dbf::kEndOfFile);
    if (Status s = im.file.writeAt(writeAt, out.data(), out.size()); !s)
        return fail(s);
    // Invariant (2): the moved records are on disk before the count.
    if (Status s = im.file.sync(); !s)
        return fail(s);
    im.uncountedOwn = 0;
    if (Status s = writeCount(kept); !s)
        return s;
    // The pack also ends whatever followed the records.
    if (Status s = im.file.truncate(m_header.dataEnd() + 1); !s)
        return fail(s);
    m_tail = {};
    dropWindow();
    m_shared->dropIndexes();
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    return goTop();
}

// ---- Field values ----

namespace {

// A field's bytes are made beside the record and copied in whole; most
// fields are this long or shorter.
constexpr size_t kShortField = 256;
// A number is printed into this many places (its field is rarely longer).
constexpr size_t kNumberPlaces = 64;
static_assert(kNumberPlaces >= size_t(Decimal::kMaxChars));

// `n` bytes copied in blocks of 16 and a last block that may overlap the
// one before (in 8, 4 or single bytes below 16): a field is a few dozen
// bytes, and a call to memcpy() costs as much as the copy.
inline void copyShort(uint8_t *to, const char *from, size_t n)
{
    if (n >= 16) {
        for (size_t at = 0; at + 16 < n; at += 16)
            std::memcpy(to + at, from + at, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i)
            to[i] = uint8_t(from[i]);
    }
}

} // namespace

Status Table::whyNotWritable(int field)
{
    if (field < 0 || field >= fieldCount())
        return Status::invalidArgument(fileName() + ": no field " + std::to_string(field + 1));
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (m_eof)
        return Status::invalidArgument(fileName() + ": no current record to write " +
                                       m_header.fields[size_t(field)].name);
    if (!canWrite() && !isLocked(m_recno))
        return Status::invalidArgument(fileName() + ": record " + std::to_string(m_recno) +
                                       " is not locked for writing " + m_header.fields[size_t(field)].name);
    return Status::ok();
}

Status Table::setDeleted(bool deleted)
{
    if (Status s = checkWritable(0); !s)
        return s;
    writableRecord()[0] = deleted ? dbf::kDeletedFlag : dbf::kLiveFlag;
    m_dirty = true;
    return Status::ok();
}

Status Table::setText(int field, std::string_view utf8)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    if (f.type == FieldType::Memo)
        return setMemo(field, utf8);
    if (f.type != FieldType::Character)
        return Status::invalidArgument(fileName() + ": field " + f.name + " holds no text");
    // Encoded beside the record first: a text the page cannot hold leaves
    // the field as it was.
    const size_t length = size_t(f.length);
    if (m_text != nullptr && length <= kShortField) [[likely]] {
        char encoded[kShortField + dbf::FieldText::kWriteSlack];
        if (!m_text->write(utf8, encoded, length))
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": tekst \"" +
                                           dbf::printable(utf8) + "\" " + notInCodePage(m_header.codePage));
        copyShort(writableRecord() + m_header.offsets[size_t(field)], encoded, length);
        m_dirty = true;
        return Status::ok();
    }
    char onStack[256];
    std::string onHeap;
    char *encoded = onStack;
    if (length > sizeof onStack) {
        onHeap.resize(length);
        encoded = onHeap.data();
    }
    size_t n = 0;
    if (encodeInto(utf8, m_header.codePage, encoded, length, &n) != 0)
        return Status::invalidArgument(fileName() + ": pole " + f.name + ": tekst \"" + dbf::printable(utf8) +
                                       "\" " + notInCodePage(m_header.codePage));
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    std::memcpy(slot, encoded, n);
    std::memset(slot + n, ' ', length - n);
    m_dirty = true;
    return Status::ok();
}

Status Table::setNumber(int field, const Decimal &value)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        // Printed beside the record (no string on the way), right-aligned
        // after blanks, and copied in whole.
        char printed[kNumberPlaces];
        char *const end = printed + sizeof printed;
        std::memset(printed, ' ', sizeof printed);
        const char *text = value.toCharsEndingAt(end, f.decimals);
        const size_t size = size_t(end - text), length = size_t(f.length);
        if (size > length)
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": liczba " +
                                           std::string(text, size) + " nie mieści się w polu (długość " +
                                           std::to_string(f.length) + ", miejsca po przecinku " +
                                           std::to_string(f.decimals) + ")");
        if (length <= sizeof printed) {
            copyShort(slot, end - length, length);
        } else {
            std::memset(slot, ' ', length - size);
            std::memcpy(slot + (length - size), text, size);
        }
        break;
    }
    case FieldType::Integer: {
        Decimal r = value.rounded(0);
        if (r < Decimal(INT32_MIN) || r > Decimal(INT32_MAX))
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": liczba " + r.toString() +
                                           " nie mieści się w polu liczb całkowitych");
        dbf::putInt32(slot, int32_t(r.toInteger()));
        break;
    }
    case FieldType::Currency: {
        Decimal r = value.rounded(4);
        Decimal units = r * Decimal(10000);
        if (units < Decimal(INT64_MIN / 2) || units > Decimal(INT64_MAX / 2))
            return Status::invalidArgument(fileName() + ": pole " + f.name + ": liczba " + r.toString() +
                                           " jest za duża");
        dbf::putInt64(slot, units.toInteger());
        break;
    }
    case FieldType::Binary: dbf::putDouble(slot, value.toDouble()); break;
    default: return Status::invalidArgument(fileName() + ": field " + f.name + " holds no number");
    }
    m_dirty = true;
    return Status::ok();
}

Status Table::setDate(int field, Date value)
{
    return setDateTime(field, {value, 0});
}

Status Table::setDateTime(int field, DateTime value)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    const Date date = value.date;
    dbf::Date3 d;
    date.toYmd(d.year, d.month, d.day);
    if (f.type == FieldType::Date) {
        dbf::formatDate(d, slot);
    } else if (f.type == FieldType::DateTime) {
        if (value.milliseconds < 0 || value.milliseconds >= 86400000)
            return Status::invalidArgument(fileName() + ": field " + f.name + ": " +
                                           std::to_string(value.milliseconds) + " ms is no time of a day");
        dbf::putInt32(slot, date.isEmpty() ? 0 : dbf::julianDay(d));
        dbf::putInt32(slot + 4, date.isEmpty() ? 0 : value.milliseconds);
    } else {
        return Status::invalidArgument(fileName() + ": field " + f.name + " holds no date");
    }
    m_dirty = true;
    return Status::ok();
}

Status Table::setLogical(int field, bool value)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    if (f.type != FieldType::Logical)
        return Status::invalidArgument(fileName() + ": field " + f.name + " is no logical");
    writableRecord()[m_header.offsets[size_t(field)]] = value ? 'T' : 'F';
    m_dirty = true;
    return Status::ok();
}

// ---- Append ----

Status Table::append(std::chrono::milliseconds wait)
{
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (Status s = storeCurrent(); !s)
        return s;
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    if (canWrite()) {
        if (im.pendingCount == 0)
            if (Status s = checkNothingAfterCount(); !s)
                return s;
        if (im.pending.size() + len > kWindowBytes)
            if (Status s = flushAppends(); !s)
                return s;
        // One block for every buffered append (and the end-of-file mark).
        if (im.pending.capacity() == 0)
            im.pending.reserve(kWindowBytes + 1);
        im.pending.insert(im.pending.end(), m_blank.begin(), m_blank.end());
        ++im.pendingCount;
        uint32_t recno = recordCount();
        m_shared->update(recno, m_blank.data());
        m_recno = recno;
        m_record = m_blank;
        m_current = m_record.data();
        m_eof = m_bof = false;
        return Status::ok();
    }
    // Shared: the header append lock serialises appending processes and
    // handles; the count is taken from the file under it.
    if (Status s = im.file.lock(kLockBase, 1, os::LockKind::Exclusive, wait); !s)
        return Status::busy(fileName() + ": " + kInUse + "; nie dopisano rekordu");
    bool changed = false;
    Status s = readHeaderFromDisk(&changed);
    if (s)
        s = checkNothingAfterCount();
    uint32_t recno = m_header.recordCount + 1;
    if (s) {
        std::vector<uint8_t> image(m_blank);
        image.push_back(dbf::kEndOfFile);
        s = im.file.writeAt(m_header.recordOffset(recno), image.data(), image.size());
        // Invariant (2): others must see the count at once, so the record
        // is synced before it.
        if (s)
            s = im.file.sync();
        s = s ? writeCountOfAppended(recno) : fail(s);
    }
    // The new record is ours before anyone else may append after it.
    if (s)
        s = im.file.lock(kLockBase + recno, 1, os::LockKind::Exclusive);
    Status unlocked = im.file.unlock(kLockBase, 1);
    if (!s)
        return s;
    m_locks.push_back(recno);
    if (!unlocked)
        return unlocked;
    m_tail = {};
    m_shared->update(recno, m_blank.data());
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    m_recno = recno;
    m_record = m_blank;
    m_current = m_record.data();
    m_eof = m_bof = false;
    return Status::ok();
}

// A copied record's memo fields must point at no block: a block number from
// another file would name the wrong text.
Status Table::checkCopiedRecord(const uint8_t *bytes) const
{
    for (int i = 0; m_header.hasMemo() && i < fieldCount(); ++i) {
        const FieldDef &f = m_header.fields[size_t(i)];
        bool ok = true;
        if (dbf::isMemoType(f.type) &&
            (dbf::memoBlock(bytes + m_header.offsets[size_t(i)], f.length, &ok) != 0 || !ok))
            return Status::invalidArgument(fileName() + ": field " + f.name +
                                           " of a copied record points into another memo file");
    }
    return Status::ok();
}

Status Table::appendRecord(std::string_view record, std::chrono::milliseconds wait)
{
    if (record.size() != m_header.recordLength)
        return Status::invalidArgument(fileName() + ": a record holds " +
                                       std::to_string(m_header.recordLength) + " bytes, not " +
                                       std::to_string(record.size()));
    const auto *bytes = reinterpret_cast<const uint8_t *>(record.data());
    if (Status s = checkCopiedRecord(bytes); !s)
        return s;
    if (Status s = append(wait); !s)
        return s;
    std::memcpy(writableRecord(), bytes, record.size());
    m_dirty = true;
    return Status::ok();
}

Status Table::appendRecords(std::string_view records)
{
    const uint32_t len = m_header.recordLength;
    if (records.size() % len != 0)
        return Status::invalidArgument(fileName() + ": " + std::to_string(records.size()) +
                                       " bytes are no whole number of records of " + std::to_string(len) +
                                       " bytes");
    if (m_failed)
        return refusedAfterFailure();
    if (m_readOnly)
        return readOnlyError();
    if (!canWrite())
        return Status::invalidArgument(fileName() + ": records go in blocks only into a table held alone");
    const auto *bytes = reinterpret_cast<const uint8_t *>(records.data());
    const uint32_t count = uint32_t(records.size() / len);
    if (count == 0)
        return Status::ok();
    for (uint32_t i = 0; m_header.hasMemo() && i < count; ++i)
        if (Status s = checkCopiedRecord(bytes + size_t(i) * len); !s)
            return s;
    // What is pending goes first, then the block as flushAppends() writes
    // one: records now, the count at the next flush (invariant (2)).
    if (Status s = storeCurrent(); !s)
        return s;
    if (Status s = flushAppends(); !s)
        return s;
    Impl &im = *m_impl;
    const uint32_t counted = m_header.recordCount - im.uncountedOwn;
    uint32_t onDisk = 0;
    if (Status s = readCountFromDisk(&onDisk); !s)
        return fail(s);
    if (onDisk != counted)
        return fail(Status::ioError(fileName() + ": " + countChanged(counted, onDisk, count)));
    if (im.uncountedOwn == 0)
        if (Status s = checkNothingAfterCount(); !s)
            return s;
    const uint64_t at = m_header.recordOffset(m_header.recordCount + 1);
    const uint8_t endMark = dbf::kEndOfFile;
    if (Status s = im.file.writeAt(at, bytes, records.size()); !s)
        return fail(s);
    if (Status s = im.file.writeAt(at + records.size(), &endMark, 1); !s)
        return cutAppended(fail(s));
    // A block of a file being filled: on its way to the disk while the
    // next one is made, so the sync at the end waits for little.
    im.file.startWriteback(at, records.size());
    const uint32_t first = m_header.recordCount + 1;
    // Counted, after a sync, when the table lets the file go (invariant (2)).
    m_header.recordCount += count;
    im.uncountedOwn += count;
    m_tail = {};
    for (uint32_t i = 0; i < count; ++i)
        m_shared->update(first + i, bytes + size_t(i) * len);
    noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    showRecord(m_header.recordCount, bytes + size_t(count - 1) * len);
    m_bof = false;
    return Status::ok();
}

Status Table::checkNothingAfterCount(std::string_view notDone)
{
    auto size = m_impl->file.size();
    if (!size)
        return size.status();
    if (*size <= m_header.dataEnd())
        return Status::ok();
    uint64_t unread = 0;
    auto after = bytesAfterCount(*size, unread);
    if (!after)
        return after.status();
    const dbf::Tail tail = dbf::describeTail(m_header, *after, unread);
    const uint32_t len = m_header.recordLength;
    const std::string refused = "; " + std::string(notDone) + ". Należy wykonać naprawę bazy danych";
    for (uint32_t i = 0; i < tail.wholeRecords; ++i)
        if (!dbf::isBlankRecord(m_header, after->data() + size_t(i) * len))
            return Status::corruption(
                fileName() +
                ": za ostatnim policzonym rekordem leżą rekordy, których liczby nie zapisano "
                "(dopisywanie zostało przerwane)" +
                refused);
    if (tail.partialHoldsData)
        return Status::corruption(
            fileName() + ": za ostatnim policzonym rekordem leżą bajty niepełnego rekordu (bajtów: " +
            std::to_string(tail.partialBytes) + ")" + refused);
    if (tail.otherHoldsData)
        return Status::corruption(fileName() +
                                  ": za ostatnim policzonym rekordem leżą bajty, które nie są "
                                  "rekordami ani znacznikiem końca pliku (bajtów: " +
                                  std::to_string(tail.otherBytes) +
                                  "; dane innego programu albo przerwany zapis)" + refused);
    return Status::ok();
}

} // namespace zv
