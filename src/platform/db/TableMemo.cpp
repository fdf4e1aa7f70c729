// Memo fields: the texts and binary values a record names by block number
// in its memo file, read (soft line breaks taken out of texts only) and
// written to new blocks; and, for the repair, emptying every memo field and
// making a lost memo file anew.
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Path.h"
#include "platform/runtime/CodePage.h"

#include <algorithm>

namespace zv {

using namespace tablefile;

namespace {

// Clipper's memo editor breaks long lines with 0x8D 0x0A, a "soft" break
// that is no part of the text: it becomes the blank it stands for.
std::string withoutSoftBreaks(std::string bytes)
{
    size_t at = bytes.find("\x8D\x0A");
    if (at == std::string::npos)
        return bytes;
    std::string out;
    out.reserve(bytes.size());
    size_t from = 0;
    for (; at != std::string::npos; at = bytes.find("\x8D\x0A", from)) {
        out.append(bytes, from, at - from);
        from = at + 2;
        bool blankBefore = out.empty() || out.back() == ' ';
        bool blankAfter = from >= bytes.size() || bytes[from] == ' ';
        if (!blankBefore && !blankAfter)
            out += ' ';
    }
    out.append(bytes, from, std::string::npos);
    return out;
}

// A memo holding control bytes that no text holds (a picture, a document
// of another program) keeps every byte: 0x8D 0x0A there is data.
bool looksBinary(std::string_view bytes)
{
    for (unsigned char c : bytes)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return true;
    return false;
}

} // namespace

Result<std::string> Table::getMemo(int field) const
{
    const FieldDef &f = m_header.fields[size_t(field)];
    if (!dbf::isMemoType(f.type))
        return Status::invalidArgument(fileName() + ": field " + f.name + " is no memo");
    if (isNull(field))
        return std::string();
    bool ok = true;
    uint32_t block = dbf::memoBlock(m_current + m_header.offsets[size_t(field)], f.length, &ok);
    if (!ok)
        return Status::corruption(fileName() + ": " +
                                  dbf::damaged("rekord " + std::to_string(m_recno) + ", pole " + f.name +
                                               ": brak numeru bloku z tekstem"));
    if (block == 0)
        return std::string();
    auto bytes = m_impl->memo.read(block);
    if (!bytes)
        return bytes.status();
    const bool text = f.type == FieldType::Memo &&
                      !(m_header.extra[size_t(field)].flags & dbf::kFieldBinary) && !looksBinary(*bytes);
    if (text && m_header.codePage != CodePage::Utf8)
        return decode(withoutSoftBreaks(std::move(*bytes)), m_header.codePage);
    return decode(*bytes, m_header.codePage);
}

Status Table::setMemo(int field, std::string_view utf8)
{
    if (Status s = checkWritable(field); !s)
        return s;
    const FieldDef &f = m_header.fields[size_t(field)];
    if (f.type != FieldType::Memo)
        return Status::invalidArgument(fileName() + ": field " + f.name + " is no memo");
    Encoded bytes = encode(utf8, m_header.codePage);
    if (!bytes.isExact())
        return Status::invalidArgument(fileName() + ": pole " + f.name + ": tekst " +
                                       notInCodePage(m_header.codePage));
    uint32_t block = 0;
    if (!bytes.bytes.empty()) {
        if (Status s = checkNamedMemosStay(field); !s)
            return s;
        auto written = m_impl->memo.write(bytes.bytes);
        if (!written)
            return written.status().kind() == Status::Kind::InvalidArgument ? written.status()
                                                                            : fail(written.status());
        block = *written;
        m_impl->memoCheckedSize = m_impl->memo.size();
    }
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    dbf::putMemoBlock(slot, f.length, block);
    m_dirty = true;
    return Status::ok();
}

Result<std::string> Table::memoChangedByGrowth(const uint8_t *records, uint32_t first, uint32_t count) const
{
    const uint32_t len = m_header.recordLength;
    for (uint32_t r = 0; r < count; ++r) {
        for (int i = 0; i < fieldCount(); ++i) {
            const FieldDef &f = m_header.fields[size_t(i)];
            if (!dbf::isMemoType(f.type))
                continue;
            bool ok = true;
            const uint32_t block =
                dbf::memoBlock(records + size_t(r) * len + m_header.offsets[size_t(i)], f.length, &ok);
            if (!ok || block == 0)
                continue;
            auto why = m_impl->memo.readsPastEnd(block);
            if (!why)
                return why.status();
            if (!why->empty())
                return "tekst rekordu " + std::to_string(first + r) + " w polu " + f.name +
                       ", bo w tym pliku " + *why;
        }
    }
    return std::string();
}

// New blocks go after the end of the memo file: a memo a record names past
// that end, or one whose counted length runs past it, would read them as its
// own text, and its record would show a text nobody wrote for it. Then the
// new text is not written. The counted records are checked once and then as
// they come; those after the count (which a repair may count) each time.
Status Table::checkNamedMemosStay(int field)
{
    Impl &im = *m_impl;
    const uint64_t memoSize = im.memo.size();
    uint32_t onDisk = 0;
    if (Status s = readCountFromDisk(&onDisk); !s)
        return s;
    if (onDisk < im.memoCheckedRecords || memoSize < im.memoCheckedSize)
        im.memoCheckedRecords = 0; // packed, or the memo file made anew
    // The records are read from the file: what a run of rewrites holds goes there first.
    if (Status s = writeHeldChangesOfFile(); !s)
        return s;
    const uint32_t len = m_header.recordLength;
    constexpr uint32_t kBlock = 1024; // records read at once
    std::vector<uint8_t> block;
    std::string changed;
    uint32_t checked = im.memoCheckedRecords;
    while (checked < onDisk && changed.empty()) {
        const uint32_t count = std::min(kBlock, onDisk - checked);
        block.resize(size_t(count) * len);
        auto got = im.file.readAt(m_header.recordOffset(checked + 1), block.data(), block.size());
        if (!got)
            return got.status();
        if (*got != block.size())
            return Status::corruption(fileName() + ": " +
                                      dbf::endsInsideRecord(checked + 1 + uint32_t(*got / len)));
        auto found = memoChangedByGrowth(block.data(), checked + 1, count);
        if (!found)
            return found.status();
        changed = *found;
        if (changed.empty())
            checked += count;
    }
    if (changed.empty()) {
        auto size = im.file.size();
        if (!size)
            return size.status();
        auto uncounted = uncountedRecords(*size);
        if (!uncounted)
            return uncounted.status();
        auto found = memoChangedByGrowth(uncounted->data(), m_header.recordCount + 1,
                                         uint32_t(uncounted->size() / len));
        if (!found)
            return found.status();
        changed = *found;
    }
    im.memoCheckedRecords = checked;
    if (changed.empty()) {
        im.memoCheckedSize = memoSize;
        return Status::ok();
    }
    return Status::corruption(fileName() + ": nie zapisano tekstu w polu " +
                              m_header.fields[size_t(field)].name + ": dopisany do pliku " +
                              dbf::printable(os::baseName(im.memoPath)) + " zmieniłby " + changed);
}

Result<uint32_t> Table::emptyMemoFields(uint32_t records)
{
    Impl &im = *m_impl;
    const uint32_t len = m_header.recordLength;
    constexpr uint32_t kBlock = 1024; // records read and written at once
    std::vector<uint8_t> block;
    uint32_t emptied = 0;
    for (uint32_t first = 1; first <= records; first += kBlock) {
        const uint32_t count = std::min(kBlock, records - first + 1);
        block.resize(size_t(count) * len);
        auto got = im.file.readAt(m_header.recordOffset(first), block.data(), block.size());
        if (!got)
            return got.status();
        if (*got != block.size())
            return Status::corruption(fileName() + ": " +
                                      dbf::endsInsideRecord(first + uint32_t(*got / len)));
        bool write = false;
        for (uint32_t r = 0; r < count; ++r) {
            uint8_t *record = block.data() + size_t(r) * len;
            bool any = false;
            for (int i = 0; i < fieldCount(); ++i) {
                const FieldDef &f = m_header.fields[size_t(i)];
                if (!dbf::isMemoType(f.type))
                    continue;
                uint8_t *slot = record + m_header.offsets[size_t(i)];
                bool ok = true;
                if (dbf::memoBlock(slot, f.length, &ok) != 0 || !ok) {
                    dbf::putMemoBlock(slot, f.length, 0);
                    any = true;
                }
            }
            emptied += any;
            write = write || any;
        }
        if (write)
            if (Status s = im.file.writeAt(m_header.recordOffset(first), block.data(), block.size()); !s)
                return fail(s);
    }
    return emptied;
}

Status Table::makeMissingMemo()
{
    Impl &im = *m_impl;
    const std::string extension = memoExtension(m_header.flavor);
    // Written beside under a temporary name and renamed into place whole.
    const std::string temp = os::newFilesBase(im.file.path()) + extension;
    {
        auto memo = MemoFile::create(temp, m_header.flavor);
        Status s = memo ? memo->sync() : memo.status();
        if (memo)
            if (Status c = memo->close(); s && !c)
                s = c;
        if (s)
            s = os::renamePath(temp, im.missingMemo);
        if (s)
            s = os::syncFolder(os::parentPath(im.missingMemo));
        if (!s)
            return fail(keepFirst(std::move(s), os::removeFile(temp)));
    }
    auto memo = MemoFile::open(im.missingMemo, m_header.memoKind, false);
    if (!memo)
        return memo.status();
    im.memo = std::move(*memo);
    im.memoPath = im.memo.path();
    im.missingMemo.clear();
    return Status::ok();
}

} // namespace zv
