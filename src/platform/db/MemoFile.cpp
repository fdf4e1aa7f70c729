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
    if (m_nextFree == 0 || m_nextFree > blocksInFile + 1)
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

Result<std::string> MemoFile::read(uint32_t block) const
{
    auto size = m_file.size();
    if (!size)
        return size.status();
    uint64_t offset = uint64_t(block) * m_blockSize;
    if (block < firstBlock() || offset >= *size)
        return Status::corruption(name() + ": " +
                                  dbf::damaged("blok " + std::to_string(block) + " leży poza plikiem"));
    uint8_t head[kBlockHeaderSize] = {};
    auto got = m_file.readAt(offset, head, sizeof head);
    if (!got)
        return got.status();
    std::string out;
    const bool fox = m_kind == dbf::MemoKind::Fox;
    const bool dBase4 = !fox && *got == kBlockHeaderSize && isDBase4Block(head);
    if (fox || dBase4) {
        uint32_t stored = fox ? dbf::getBigEndian32(head + 4) : getLittle32(head + 4);
        // dBASE IV: the length counts from the block's start, the text
        // starts where bytes 2-3 say (8, after the block header).
        uint64_t start = dBase4 ? uint64_t(head[2] | head[3] << 8) : kBlockHeaderSize;
        if (dBase4 && stored < start)
            return Status::corruption(
                name() + ": " +
                dbf::damaged("blok " + std::to_string(block) +
                             " podaje błędną długość tekstu: " + std::to_string(stored)));
        uint64_t length = dBase4 ? stored - start : stored;
        if (*got < kBlockHeaderSize || offset + start + length > *size || length > kMaxMemoBytes)
            return Status::corruption(name() + ": " +
                                      dbf::damaged("blok " + std::to_string(block) +
                                                   " podaje długość tekstu " + std::to_string(length) +
                                                   ", która sięga za koniec pliku"));
        out.resize(length);
        auto read = m_file.readAt(offset + start, out.data(), length);
        if (!read)
            return read.status();
        if (*read != length)
            return Status::corruption(name() + ": " +
                                      dbf::damaged("blok " + std::to_string(block) + " jest ucięty"));
        // Some writers end a dBASE IV memo with the dBASE III end marks too.
        while (dBase4 && !out.empty() && out.back() == char(dbf::kEndOfFile))
            out.pop_back();
        return out;
    }
    // dBASE III: the text runs to its end mark (0x1A, written twice by most
    // writers, once by some), or to the end of the file.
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
            return Status::corruption(
                name() + ": " + dbf::damaged("blok " + std::to_string(block) + " nie ma znacznika końca"));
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

Result<uint64_t> MemoFile::extent(uint32_t block) const
{
    if (m_kind == dbf::MemoKind::Fox) {
        auto data = read(block);
        if (!data)
            return data.status();
        return kBlockHeaderSize + data->size();
    }
    uint8_t head[kBlockHeaderSize] = {};
    auto got = m_file.readAt(uint64_t(block) * m_blockSize, head, sizeof head);
    if (!got)
        return got.status();
    if (*got == kBlockHeaderSize && isDBase4Block(head))
        return uint64_t(getLittle32(head + 4));
    auto data = read(block);
    if (!data)
        return data.status();
    // Only the first end mark is surely this memo's.
    return data->size() + 1;
}

// dBASE IV: whether a block from `first` on (in `tail`, read from `from`
// on) reads as an unmarked memo, which runs to the end of the file. Blocks
// with the dBASE IV mark count their length, and so do the blocks their text
// covers.
static bool hasUnmarkedBlock(const std::vector<uint8_t> &tail, uint64_t from, uint64_t first,
                             uint32_t blockSize)
{
    uint64_t covered = 0;
    for (uint64_t start = (first + blockSize - 1) / blockSize * blockSize; start < from + tail.size();
         start += blockSize) {
        if (start < covered)
            continue;
        const size_t at = size_t(start - from);
        if (at + kBlockHeaderSize > tail.size() || !isDBase4Block(tail.data() + at))
            return true;
        covered = start + getLittle32(tail.data() + at + 4);
    }
    return false;
}

// A dBASE memo without its end mark reads to the end of the file, so before
// new blocks follow it the mark goes where the file ends: the memo keeps
// reading what it read. That is needed when something other than padding
// follows the last end mark, or a block starts after it (a memo may start
// there). `target` moves on a block when the mark takes its place.
Status MemoFile::closeLastMemo(uint32_t &target)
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
    size_t mark = tail.size();
    while (mark > 0 && tail[mark - 1] != dbf::kEndOfFile)
        --mark;
    bool open = mark == 0;
    if (!open) {
        const uint64_t lastMark = from + mark - 1;
        const uint64_t nextBlock = (lastMark / m_blockSize + 1) * m_blockSize;
        open = nextBlock < *size;
        for (size_t i = mark; i < tail.size() && !open; ++i)
            open = tail[i] != 0;
    }
    // A block of a dBASE IV file without the dBASE IV mark reads as a
    // dBASE III memo does; one with it counts its length.
    if (m_kind == dbf::MemoKind::DBase4)
        open = hasUnmarkedBlock(tail, from, from + mark, m_blockSize);
    if (!open)
        return Status::ok();
    if (*size % m_blockSize == 0 && *size / m_blockSize >= target)
        target = uint32_t(*size / m_blockSize + 1);
    const uint8_t end = dbf::kEndOfFile;
    return m_file.writeAt(*size, &end, 1);
}

Result<uint32_t> MemoFile::write(std::string_view bytes)
{
    if (!m_readOnlyReason.empty())
        return Status::notSupported(name() + ": " + m_readOnlyReason);
    std::vector<uint8_t> image;
    switch (m_kind) {
    case dbf::MemoKind::Fox:
        image.resize(kBlockHeaderSize + bytes.size());
        dbf::putBigEndian32(image.data(), 1);
        dbf::putBigEndian32(image.data() + 4, uint32_t(bytes.size()));
        std::memcpy(image.data() + kBlockHeaderSize, bytes.data(), bytes.size());
        break;
    case dbf::MemoKind::DBase4:
        // The end marks after the counted length help readers that scan.
        image.resize(kBlockHeaderSize + bytes.size() + 2);
        std::memcpy(image.data(), kDBase4Mark, 4);
        putLittle32(image.data() + 4, uint32_t(kBlockHeaderSize + bytes.size()));
        std::memcpy(image.data() + kBlockHeaderSize, bytes.data(), bytes.size());
        image[kBlockHeaderSize + bytes.size()] = dbf::kEndOfFile;
        image[kBlockHeaderSize + bytes.size() + 1] = dbf::kEndOfFile;
        break;
    default:
        // The end mark cannot be part of a dBASE III memo's text.
        if (bytes.find(char(dbf::kEndOfFile)) != std::string_view::npos)
            return Status::invalidArgument(name() + ": tekst nie może zawierać znaku o kodzie 0x1A");
        image.resize(bytes.size() + 2);
        std::memcpy(image.data(), bytes.data(), bytes.size());
        image[bytes.size()] = dbf::kEndOfFile;
        image[bytes.size() + 1] = dbf::kEndOfFile;
        break;
    }
    uint32_t blocks = uint32_t((image.size() + m_blockSize - 1) / m_blockSize);
    image.resize(size_t(blocks) * m_blockSize, 0);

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
    // A FoxPro memo counts its length; dBASE memos may end at their mark.
    if (s && m_kind != dbf::MemoKind::Fox)
        s = closeLastMemo(target);
    if (s)
        s = m_file.writeAt(uint64_t(target) * m_blockSize, image.data(), image.size());
    if (s) {
        m_nextFree = target + blocks;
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
