#include "platform/db/MemoFile.h"

#include "platform/os/Path.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv {

namespace {

// A memo longer than this is taken for damage rather than data.
constexpr uint64_t kMaxMemoBytes = 64u * 1024 * 1024;
// A byte far past any real memo file, locked while blocks are appended.
constexpr uint64_t kAppendLockOffset = 0x7FFFFFFE;
constexpr std::chrono::milliseconds kAppendLockWait{10000};
// The start of a dBASE IV memo block.
constexpr uint8_t kDBase4Mark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr size_t kBlockHeaderSize = 8;

// A dBASE IV memo block starts FF FF, then where its text starts (8).
bool isDBase4Block(const uint8_t *head)
{
    uint32_t start = head[2] | head[3] << 8;
    return head[0] == 0xFF && head[1] == 0xFF && start >= kBlockHeaderSize && start <= 512;
}

// The same for a block of which only `got` bytes lie in the file: the
// mark's four bytes decide, and fewer that may begin one count as a mark
// cut short. What follows the mark never decides: a block must read the
// same whatever a later write puts after the end of the file.
bool startsLikeDBase4Block(const uint8_t *head, size_t got)
{
    if (got >= 4)
        return isDBase4Block(head);
    return got >= 1 && head[0] == 0xFF && (got < 2 || head[1] == 0xFF);
}

void putLittle32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t getLittle32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::string MemoFile::name() const
{
    return dbf::printable(os::baseName(m_file.path()));
}

uint64_t MemoFile::firstBlock() const
{
    if (m_kind == dbf::MemoKind::Fox)
        return (dbf::kFptHeaderSize + m_blockSize - 1) / m_blockSize;
    return 1;
}

Result<MemoFile> MemoFile::open(std::string_view path, dbf::MemoKind kind, bool readOnly)
{
    auto file = os::File::open(path, readOnly ? os::OpenMode::Read : os::OpenMode::ReadWrite);
    if (!file)
        return file.status();
    MemoFile memo;
    memo.m_file = std::move(*file);
    memo.m_kind = kind;
    if (Status s = memo.readHeader(); !s)
        return s;
    if (Status s = memo.readNextFree(); !s)
        return s;
    return memo;
}

Result<MemoFile> MemoFile::create(std::string_view path, dbf::Flavor flavor)
{
    auto file = os::File::open(path, os::OpenMode::CreateTruncate);
    if (!file)
        return file.status();
    MemoFile memo;
    memo.m_file = std::move(*file);
    std::vector<uint8_t> header(flavor == dbf::Flavor::Fox ? dbf::kFptHeaderSize : dbf::kDbtBlockSize, 0);
    if (flavor == dbf::Flavor::Fox) {
        memo.m_kind = dbf::MemoKind::Fox;
        memo.m_blockSize = dbf::kFptBlockSize;
        memo.m_nextFree = uint32_t(dbf::kFptHeaderSize / dbf::kFptBlockSize);
        dbf::putBigEndian32(header.data(), memo.m_nextFree);
        header[6] = uint8_t(memo.m_blockSize >> 8);
        header[7] = uint8_t(memo.m_blockSize);
    } else {
        memo.m_kind = dbf::MemoKind::DBase3;
        memo.m_blockSize = dbf::kDbtBlockSize;
        memo.m_nextFree = 1;
        putLittle32(header.data(), memo.m_nextFree);
    }
    if (Status s = memo.m_file.writeAt(0, header.data(), header.size()); !s)
        return s;
    return memo;
}

// The block size, which only FOX and dBASE IV files record.
Status MemoFile::readHeader()
{
    uint8_t head[24] = {};
    auto got = m_file.readAt(0, head, sizeof head);
    if (!got)
        return got.status();
    m_blockSize = dbf::kDbtBlockSize;
    if (*got < 8) {
        // No memo can start in it: what names one is the reading's error.
        m_readOnlyReason = "jej plik memo jest krótszy niż jego nagłówek";
        return Status::ok();
    }
    if (m_kind == dbf::MemoKind::Fox) {
        m_blockSize = uint32_t(head[6]) << 8 | head[7];
        if (m_blockSize == 0)
            return Status::corruption(name() + ": " + dbf::damaged("rozmiar bloku wynosi 0"));
    } else if (m_kind == dbf::MemoKind::DBase4 && *got >= 22) {
        uint32_t size = uint32_t(head[20]) | uint32_t(head[21]) << 8;
        if (size != 0 && size % 64 == 0)
            m_blockSize = size;
    }
    return Status::ok();
}

Status MemoFile::readNextFree()
{
    uint8_t head[4] = {};
    auto got = m_file.readAt(0, head, sizeof head);
    if (!got)
        return got.status();
    auto size = m_file.size();
    if (!size)
        return size.status();
    if (*got < sizeof head || (m_kind == dbf::MemoKind::Fox && *size < dbf::kFptHeaderSize)) {
        if (m_readOnlyReason.empty())
            m_readOnlyReason = "jej plik memo jest krótszy niż jego nagłówek";
        m_nextFree = uint32_t(firstBlock());
        return Status::ok();
    }
    m_nextFree = m_kind == dbf::MemoKind::Fox ? dbf::getBigEndian32(head) : getLittle32(head);
    // The file may be longer than the next free block says (a writer cut
    // short, or a dBASE IV list of freed blocks), but never shorter: then
    // blocks we would write are claimed, so the file is read and not written.
    // New blocks always go to the end.
    uint64_t blocksInFile = (*size + m_blockSize - 1) / m_blockSize;
    if (m_nextFree == 0)
        m_readOnlyReason = "w jej pliku memo następny wolny blok 0 leży w nagłówku pliku";
    else if (m_nextFree > blocksInFile + 1)
        m_readOnlyReason =
            "w jej pliku memo następny wolny blok " + std::to_string(m_nextFree) + " leży za końcem pliku";
    if (m_nextFree == 0 || m_nextFree > blocksInFile + 1)
        m_nextFree = uint32_t(blocksInFile);
    if (m_nextFree < blocksInFile)
        m_nextFree = uint32_t(blocksInFile);
    if (m_nextFree < firstBlock())
        m_nextFree = uint32_t(firstBlock());
    return Status::ok();
}

// A block's first bytes as the file's layout reads them. FOX blocks and
// dBASE IV blocks (marked FF FF) count their text's length; any other block
// of a dBASE memo file holds text up to its end mark.
struct MemoFile::BlockHead {
    bool counted = false;   // the length is stored
    bool cutShort = false;  // the end of the file cuts the 8 bytes of the header
    bool badLength = false; // a dBASE IV length shorter than its header
    uint64_t start = 0;     // where the text starts, from the block's start
    uint64_t length = 0;    // the text's length
};

MemoFile::BlockHead MemoFile::decodeHead(const uint8_t *head, size_t got) const
{
    BlockHead h;
    const bool fox = m_kind == dbf::MemoKind::Fox;
    h.counted = fox || startsLikeDBase4Block(head, got);
    if (!h.counted)
        return h;
    h.cutShort = got < kBlockHeaderSize;
    if (h.cutShort)
        return h;
    if (fox) {
        h.start = kBlockHeaderSize;
        h.length = dbf::getBigEndian32(head + 4);
        return h;
    }
    // dBASE IV: the length counts from the block's start, the text starts
    // where bytes 2-3 say (8, after the block header).
    const uint32_t stored = getLittle32(head + 4);
    h.start = uint64_t(head[2] | head[3] << 8);
    h.badLength = stored < h.start;
    h.length = h.badLength ? 0 : stored - h.start;
    return h;
}

Result<std::string> MemoFile::read(uint32_t block) const
{
    auto size = m_file.size();
    if (!size)
        return size.status();
    uint64_t offset = uint64_t(block) * m_blockSize;
    auto damaged = [&](const std::string &why) {
        return Status::corruption(name() + ": " + dbf::damaged("blok " + std::to_string(block) + why));
    };
    if (block < firstBlock() || offset >= *size)
        return damaged(" leży poza plikiem");
    uint8_t bytes[kBlockHeaderSize] = {};
    auto got = m_file.readAt(offset, bytes, sizeof bytes);
    if (!got)
        return got.status();
    const BlockHead head = decodeHead(bytes, *got);
    if (head.counted) {
        if (head.cutShort)
            return damaged(": jego nagłówek jest ucięty końcem pliku");
        if (head.badLength)
            return damaged(" podaje błędną długość tekstu: " + std::to_string(getLittle32(bytes + 4)));
        if (offset + head.start + head.length > *size || head.length > kMaxMemoBytes)
            return damaged(" podaje długość tekstu " + std::to_string(head.length) +
                           ", która sięga za koniec pliku");
        std::string out(size_t(head.length), '\0');
        auto read = m_file.readAt(offset + head.start, out.data(), out.size());
        if (!read)
            return read.status();
        if (*read != out.size())
            return damaged(" jest ucięty");
        // Some writers end a dBASE IV memo with the dBASE III end marks too.
        while (m_kind != dbf::MemoKind::Fox && !out.empty() && out.back() == char(dbf::kEndOfFile))
            out.pop_back();
        return out;
    }
    // dBASE III: the text runs to its end mark (0x1A, written twice by most
    // writers, once by some), or to the end of the file.
    std::string out;
    std::vector<char> chunk(m_blockSize * 8);
    uint64_t pos = offset;
    for (;;) {
        auto got = m_file.readAt(pos, chunk.data(), chunk.size());
        if (!got)
            return got.status();
        if (*got == 0)
            return out;
        const void *end = std::memchr(chunk.data(), dbf::kEndOfFile, *got);
        if (end) {
            out.append(chunk.data(), size_t(static_cast<const char *>(end) - chunk.data()));
            return out;
        }
        out.append(chunk.data(), *got);
        if (out.size() > kMaxMemoBytes)
            return damaged(" nie ma znacznika końca");
        pos += *got;
    }
}

bool MemoFile::holdsBlock(uint32_t block, uint64_t fileSize) const
{
    return block >= firstBlock() && uint64_t(block) * m_blockSize < fileSize;
}

Status MemoFile::checkWhole(uint32_t block) const
{
    if (m_kind != dbf::MemoKind::DBase3) {
        auto text = read(block);
        return text ? Status::ok() : text.status();
    }
    // read() takes a dBASE III memo without its end mark to the end of the
    // file; the end mark tells a whole one.
    std::vector<char> chunk(m_blockSize * 8);
    for (uint64_t pos = uint64_t(block) * m_blockSize;;) {
        auto got = m_file.readAt(pos, chunk.data(), chunk.size());
        if (!got)
            return got.status();
        if (*got == 0)
            return Status::corruption(name() + ": " +
                                      dbf::damaged("blok " + std::to_string(block) +
                                                   " nie ma znacznika końca: plik memo jest ucięty"));
        if (std::memchr(chunk.data(), dbf::kEndOfFile, *got))
            return Status::ok();
        pos += *got;
    }
}

Result<std::string> MemoFile::readsPastEnd(uint32_t block) const
{
    auto size = m_file.size();
    if (!size)
        return size.status();
    const uint64_t offset = uint64_t(block) * m_blockSize;
    const std::string which = "blok " + std::to_string(block);
    if (block < firstBlock())
        return std::string(); // never read: it lies in the file's header
    if (offset >= *size)
        return which + " leży za końcem pliku";
    uint8_t bytes[kBlockHeaderSize] = {};
    auto got = m_file.readAt(offset, bytes, sizeof bytes);
    if (!got)
        return got.status();
    // A text that runs to the end of the file gets its end mark before new
    // blocks follow (closeLastMemo); a counted one cannot.
    const BlockHead head = decodeHead(bytes, *got);
    if (!head.counted || head.badLength || head.length > kMaxMemoBytes)
        return std::string();
    if (head.cutShort)
        return "nagłówek bloku " + std::to_string(block) + " jest ucięty końcem pliku";
    if (offset + head.start + head.length > *size)
        return "tekst w bloku " + std::to_string(block) + " o długości " + std::to_string(head.length) +
               " sięga za koniec pliku";
    return std::string();
}

uint64_t MemoFile::size() const
{
    auto size = m_file.size();
    return size ? *size : 0;
}

// How the dBASE memos at the end of the file end (`tail` holds the file's
// bytes from `from` to its end, the data's start `dataStart` or later):
//  - whether a block reads to the end of the file, having no end mark after
//    its start: a block after the last end mark without the dBASE IV mark
//    (a dBASE III text, or a block inside a longer memo that a damaged
//    record may name). Before new blocks follow, the end mark goes where the
//    file ends, so that such a block keeps reading what it read;
//  - how many end marks the file's last ended memo has: two as we write
//    them, or one, as some writers end theirs and other readers then expect
//    of every memo in the file.
MemoFile::FileEnd MemoFile::fileEnd(const std::vector<uint8_t> &tail, uint64_t from, uint64_t dataStart) const
{
    FileEnd end;
    size_t mark = tail.size();
    while (mark > 0 && tail[mark - 1] != dbf::kEndOfFile)
        --mark;
    if (mark == 0 && from > dataStart) {
        // No end mark in the bytes looked at: a block before them may run
        // to the end.
        end.open = true;
        return end;
    }
    if (mark >= 2)
        end.endMarks = tail[mark - 2] == dbf::kEndOfFile ? 2 : 1;
    else if (mark == 1 && from == dataStart)
        end.endMarks = 1; // an empty text at the first block
    const uint64_t afterMark = from + mark;
    const uint64_t fileSize = from + tail.size();
    for (uint64_t start = (afterMark + m_blockSize - 1) / m_blockSize * m_blockSize; start < fileSize;
         start += m_blockSize) {
        const size_t at = size_t(start - from);
        if (!startsLikeDBase4Block(tail.data() + at, std::min<size_t>(kBlockHeaderSize, tail.size() - at))) {
            end.open = true;
            break;
        }
    }
    return end;
}

// Ends an open last memo where the file ends (see fileEnd) and tells how
// the file's memos end. `target` moves on a block when the mark takes its
// place.
Status MemoFile::closeLastMemo(uint32_t &target, int &endMarks)
{
    auto size = m_file.size();
    if (!size)
        return size.status();
    const uint64_t dataStart = firstBlock() * m_blockSize;
    if (*size <= dataStart)
        return Status::ok();
    constexpr uint64_t kLookBack = 64 * 1024;
    const uint64_t from = std::max(dataStart, *size > kLookBack ? *size - kLookBack : 0);
    std::vector<uint8_t> tail(size_t(*size - from));
    auto got = m_file.readAt(from, tail.data(), tail.size());
    if (!got)
        return got.status();
    tail.resize(*got);
    const FileEnd end = fileEnd(tail, from, dataStart);
    endMarks = end.endMarks;
    if (!end.open)
        return Status::ok();
    if (*size % m_blockSize == 0 && *size / m_blockSize >= target)
        target = uint32_t(*size / m_blockSize + 1);
    const uint8_t mark = dbf::kEndOfFile;
    return m_file.writeAt(*size, &mark, 1);
}

// The blocks of a new memo, whole blocks long.
std::vector<uint8_t> MemoFile::image(std::string_view bytes, int endMarks) const
{
    std::vector<uint8_t> out;
    switch (m_kind) {
    case dbf::MemoKind::Fox:
        out.resize(kBlockHeaderSize + bytes.size());
        dbf::putBigEndian32(out.data(), 1);
        dbf::putBigEndian32(out.data() + 4, uint32_t(bytes.size()));
        std::memcpy(out.data() + kBlockHeaderSize, bytes.data(), bytes.size());
        break;
    case dbf::MemoKind::DBase4:
        // The end marks after the counted length help readers that scan.
        out.resize(kBlockHeaderSize + bytes.size());
        std::memcpy(out.data(), kDBase4Mark, 4);
        putLittle32(out.data() + 4, uint32_t(kBlockHeaderSize + bytes.size()));
        std::memcpy(out.data() + kBlockHeaderSize, bytes.data(), bytes.size());
        out.insert(out.end(), 2, dbf::kEndOfFile);
        break;
    default:
        out.assign(bytes.begin(), bytes.end());
        out.insert(out.end(), size_t(endMarks), dbf::kEndOfFile);
        break;
    }
    out.resize((out.size() + m_blockSize - 1) / m_blockSize * m_blockSize, 0);
    return out;
}

Result<uint32_t> MemoFile::write(std::string_view bytes)
{
    if (!m_readOnlyReason.empty())
        return Status::notSupported(name() + ": " + m_readOnlyReason);
    // The end mark cannot be part of a dBASE III memo's text.
    if (m_kind == dbf::MemoKind::DBase3 && bytes.find(char(dbf::kEndOfFile)) != std::string_view::npos)
        return Status::invalidArgument(name() + ": tekst nie może zawierać znaku o kodzie 0x1A");

    // A block two records of a damaged file share keeps the other's text too;
    // packing the table gives the space of replaced texts back.
    // New blocks: other processes append to the same file, so the next free
    // block is read again under the memo file's append lock.
    if (Status s = m_file.lock(kAppendLockOffset, 1, os::LockKind::Exclusive, kAppendLockWait); !s)
        return s;
    Status s = readNextFree();
    if (s && !m_readOnlyReason.empty())
        s = Status::notSupported(name() + ": " + m_readOnlyReason);
    uint32_t target = m_nextFree;
    int endMarks = 2;
    // A FoxPro memo counts its length; dBASE memos may end at their mark.
    if (s && m_kind != dbf::MemoKind::Fox)
        s = closeLastMemo(target, endMarks);
    const std::vector<uint8_t> blocks = image(bytes, endMarks);
    if (s)
        s = m_file.writeAt(uint64_t(target) * m_blockSize, blocks.data(), blocks.size());
    if (s) {
        m_nextFree = target + uint32_t(blocks.size() / m_blockSize);
        uint8_t head[4];
        if (m_kind == dbf::MemoKind::Fox)
            dbf::putBigEndian32(head, m_nextFree);
        else
            putLittle32(head, m_nextFree);
        s = m_file.writeAt(0, head, sizeof head);
    }
    Status unlocked = m_file.unlock(kAppendLockOffset, 1);
    if (!s)
        return s;
    if (!unlocked)
        return unlocked;
    return target;
}

} // namespace zv
