// What a crash or a write cut short leaves after the counted records, and
// its repair: the tail read at open (and warned of), uncounted records
// counted when an append wrote them whole and every memo they name is there,
// blank ones an append never filled cut, half records removed; and the mend
// of a table that does not open (a count past the file's end, a lost memo
// file).
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"

#include <algorithm>

namespace zv {

using namespace tablefile;

Result<std::vector<uint8_t>> Table::bytesAfterCount(uint64_t fileSize, uint64_t &unread)
{
    unread = 0;
    const uint64_t end = m_header.dataEnd();
    if (fileSize <= end)
        return std::vector<uint8_t>();
    std::vector<uint8_t> after(size_t(std::min(fileSize - end, kMaxTailRead)));
    auto got = m_impl->file.readAt(end, after.data(), after.size());
    if (!got)
        return got.status();
    after.resize(*got);
    unread = fileSize - end - after.size();
    return after;
}

Status Table::readTail(uint64_t fileSize)
{
    m_tail = {};
    uint64_t unread = 0;
    auto after = bytesAfterCount(fileSize, unread);
    if (!after)
        return after.status();
    m_tail = dbf::describeTail(m_header, *after, unread);
    if (m_tail.wholeRecords != 0)
        warn(fileName() + ": " + std::to_string(m_tail.wholeRecords) +
             " whole record(s) after the last counted one are not counted (an append cut short); they are "
             "ignored, and nothing is appended over them, until the table is repaired");
    if (m_tail.partialBytes != 0)
        warn(fileName() + ": " + std::to_string(m_tail.partialBytes) +
             " bytes of a record cut short follow the records; they are ignored" +
             (m_tail.partialHoldsData ? ", and nothing is appended over them," : "") +
             " until the table is repaired");
    if (m_tail.otherHoldsData)
        warn(fileName() + ": " + std::to_string(m_tail.otherBytes) +
             " bytes after the records are neither records nor the end mark (another program's data, or a "
             "write cut short); they are kept, and nothing is appended over them, until the table is "
             "repaired");
    return Status::ok();
}

Result<std::vector<uint8_t>> Table::uncountedRecords(uint64_t fileSize)
{
    uint64_t unread = 0;
    auto after = bytesAfterCount(fileSize, unread);
    if (!after)
        return after.status();
    after->resize(size_t(dbf::describeTail(m_header, *after).wholeRecords) * m_header.recordLength);
    return after;
}

std::string Table::badMemoReference(const uint8_t *record) const
{
    for (int i = 0; m_header.hasMemo() && i < fieldCount(); ++i) {
        const FieldDef &f = m_header.fields[size_t(i)];
        if (!dbf::isMemoType(f.type))
            continue;
        bool ok = true;
        const uint32_t block = dbf::memoBlock(record + m_header.offsets[size_t(i)], f.length, &ok);
        if (!ok)
            return "pole " + f.name + " nie zawiera numeru bloku z tekstem";
        if (block == 0)
            continue;
        if (!m_impl->memo.isOpen())
            return "pole " + f.name + " wskazuje blok " + std::to_string(block) + " brakującego pliku memo";
        if (auto text = m_impl->memo.read(block); !text)
            return "pole " + f.name + ": " + text.status().message();
    }
    return {};
}

Result<uint32_t> Table::trailingBlankRecords()
{
    constexpr uint32_t kMostTold = 1000; // a longer run is told as this many
    const uint32_t len = m_header.recordLength;
    std::vector<uint8_t> record(len);
    uint32_t blank = 0;
    for (uint32_t recno = m_header.recordCount; recno != 0 && blank < kMostTold; --recno, ++blank) {
        auto got = m_impl->file.readAt(m_header.recordOffset(recno), record.data(), len);
        if (!got)
            return got.status();
        if (*got != len)
            return Status::corruption(fileName() + ": " + dbf::endsInsideRecord(recno));
        if (record[0] != dbf::kLiveFlag || !dbf::isBlankRecord(m_header, record.data()))
            break;
    }
    return blank;
}

// Uncounted whole records are counted when they are what an append wrote:
// each names only memos the memo file holds (a record that does not, and
// those after it, are left as they are and told), and the blank records
// an append writes before its values, when nothing follows them, are cut:
// nobody wrote them. A record cut in half after them is removed, and other
// bytes that are neither records nor the end mark with zero fill are cut
// when shorter than a record and holding no text; longer ones, or ones
// holding text, may be another program's data: they are left, and told.
// What is cut is told too.
Result<TailRepair> Table::repairTail(TailCut cut)
{
    if (Status s = beginWholeFileWrite("repairing"); !s)
        return s;
    Impl &im = *m_impl;
    auto size = im.file.size();
    if (!size)
        return size.status();
    if (Status s = readTail(*size); !s)
        return s;
    uint64_t unread = 0;
    auto after = bytesAfterCount(*size, unread);
    if (!after)
        return after.status();
    const uint32_t len = m_header.recordLength;
    const uint32_t whole = m_tail.wholeRecords;
    TailRepair done;
    uint32_t valid = 0;
    for (; valid < whole; ++valid) {
        done.whyLeft = badMemoReference(after->data() + size_t(valid) * len);
        if (!done.whyLeft.empty())
            break;
    }
    uint32_t counted = valid;
    if (valid == whole)
        while (counted != 0 && dbf::isBlankRecord(m_header, after->data() + size_t(counted - 1) * len))
            --counted;
    done.recordsCounted = counted;
    done.recordsLeft = whole - valid;
    // Whether everything after the records counted now may go.
    bool cutRest = valid == whole;
    const std::span<const uint8_t> rest = std::span<const uint8_t>(*after).subspan(size_t(whole) * len);
    if (cut == TailCut::HoldingNothing && m_tail.holdsData()) {
        done.strayBytesLeft = m_tail.otherBytes;
        cutRest = false;
    } else if (m_tail.otherHoldsData) {
        if (cutRest && m_tail.otherBytes < len && !m_tail.otherHoldsText) {
            done.strayBytesCut = m_tail.otherBytes;
            done.cutBytes = dbf::shownBytes(rest);
        } else {
            done.strayBytesLeft = m_tail.otherBytes;
            cutRest = false;
        }
    }
    if (cutRest) {
        done.blankRecordsCut = whole - counted;
        done.bytesCut = m_tail.partialBytes;
        if (done.bytesCut != 0)
            done.cutBytes = dbf::shownBytes(rest);
    }
    if (counted != 0) {
        // Invariant (2): the records it counts now are synced first.
        if (Status s = im.file.sync(); !s)
            return fail(s);
        if (Status s = writeCount(m_header.recordCount + counted); !s)
            return s;
    }
    if (done.blankRecordsCut != 0 || done.bytesCut != 0 || done.strayBytesCut != 0) {
        const uint8_t end = dbf::kEndOfFile;
        if (Status s = im.file.truncate(m_header.dataEnd()); !s)
            return fail(s);
        if (Status s = im.file.writeAt(m_header.dataEnd(), &end, 1); !s)
            return fail(s);
    }
    if (done.changed()) {
        if (Status s = sync(); !s)
            return s;
        dropWindow();
        m_shared->dropIndexes();
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
        m_warnings.clear();
        auto now = im.file.size();
        if (!now)
            return now.status();
        if (Status s = readTail(*now); !s)
            return s;
    }
    auto blank = trailingBlankRecords();
    if (!blank)
        return blank.status();
    done.blankRecordsCounted = *blank;
    done.firstBlank = *blank ? m_header.recordCount - *blank + 1 : 0;
    return done;
}

Result<TableMend> Table::mend(std::string_view path)
{
    std::unique_ptr<Table> t(new Table);
    t->m_impl = std::make_unique<Impl>();
    t->m_impl->mending = true;
    OpenOptions exclusive;
    exclusive.exclusive = true;
    if (Status s = t->openFiles(path, exclusive); !s)
        return s;
    auto done = t->mendOpened();
    if (Status s = t->close(); done && !s)
        return s;
    return done;
}

Result<TableMend> Table::mendOpened()
{
    Impl &im = *m_impl;
    TableMend done;
    done.countWas = im.countOnDisk;
    done.countNow = m_header.recordCount;
    // What the open read before it had the table to itself must still hold.
    uint32_t onDisk = 0;
    if (Status s = readCountFromDisk(&onDisk); !s)
        return s;
    if (onDisk != im.countOnDisk || (!im.missingMemo.empty() && os::fileExists(im.missingMemo)))
        return Status::busy(fileName() +
                            ": tabela zmieniła się w czasie naprawiania; należy ją naprawić ponownie");
    auto size = im.file.size();
    if (!size)
        return size.status();
    if (Status s = readTail(*size); !s)
        return s;
    bool changed = false;
    if (!im.missingMemo.empty()) {
        // The fields first: a memo file made while a record still names a
        // block of the lost one would show that record another's text.
        auto emptied = emptyMemoFields(m_header.recordCount + m_tail.wholeRecords);
        if (!emptied)
            return emptied.status();
        done.memosEmptied = *emptied;
        if (Status s = im.file.sync(); !s)
            return fail(s);
        if (Status s = makeMissingMemo(); !s)
            return s;
        done.memoMade = dbf::printable(os::baseName(im.memoPath));
        changed = true;
    }
    if (done.countMended()) {
        if (Status s = writeCount(m_header.recordCount); !s)
            return s;
        if (Status s = im.file.sync(); !s)
            return fail(s);
        changed = true;
    }
    if (changed) {
        dropWindow();
        m_shared->dropIndexes();
        noteOwnWrite(*m_shared, m_window.generation, m_header, im.file);
    }
    auto tail = repairTail();
    if (!tail)
        return tail.status();
    done.tail = *tail;
    return done;
}

std::string TailRepair::describe() const
{
    std::string text;
    auto add = [&text](const std::string &part) { text += (text.empty() ? "" : ", ") + part; };
    if (recordsCounted != 0)
        add(std::to_string(recordsCounted) + " uncounted record(s) counted");
    if (blankRecordsCut != 0)
        add(std::to_string(blankRecordsCut) + " uncounted blank record(s) cut");
    if (bytesCut != 0)
        add(std::to_string(bytesCut) + " bytes of a record cut short removed (" + cutBytes + ")");
    if (strayBytesCut != 0)
        add(std::to_string(strayBytesCut) + " bytes that were no records removed (" + cutBytes + ")");
    if (strayBytesLeft != 0)
        add(std::to_string(strayBytesLeft) + " bytes that are no records left");
    if (recordsLeft != 0)
        add(std::to_string(recordsLeft) + " uncounted record(s) left (" + whyLeft + ")");
    if (blankRecordsCounted != 0)
        add(std::to_string(blankRecordsCounted) + " counted blank record(s) from record " +
            std::to_string(firstBlank));
    return text.empty() ? "nothing to do" : text;
}

} // namespace zv
