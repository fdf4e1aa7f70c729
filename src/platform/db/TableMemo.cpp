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
    uint8_t *slot = writableRecord() + m_header.offsets[size_t(field)];
    uint32_t block = 0;
    if (!bytes.bytes.empty()) {
        auto written = m_impl->memo.write(bytes.bytes);
        if (!written)
            return written.status().kind() == Status::Kind::InvalidArgument ? written.status()
                                                                            : fail(written.status());
        block = *written;
    }
    dbf::putMemoBlock(slot, f.length, block);
    m_dirty = true;
    return Status::ok();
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
