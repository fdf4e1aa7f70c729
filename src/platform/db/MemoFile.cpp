#include "platform/db/MemoFile.h"

#include "platform/os/Path.h"

#include <cstring>
#include <vector>

namespace zv {

namespace {

// A memo longer than this is taken for damage rather than data.
constexpr uint64_t kMaxMemoBytes = 64u * 1024 * 1024;
// A byte far past any real memo file, locked while blocks are appended.
constexpr uint64_t kAppendLockOffset = 0x7FFFFFFE;
constexpr std::chrono::milliseconds kAppendLockWait{10000};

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
    return os::baseName(m_file.path());
}

Result<MemoFile> MemoFile::open(std::string_view path, dbf::Flavor flavor, bool readOnly)
{
    auto file = os::File::open(path, readOnly ? os::OpenMode::Read : os::OpenMode::ReadWrite);
    if (!file)
        return file.status();
    MemoFile memo;
    memo.m_file = std::move(*file);
    memo.m_flavor = flavor;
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
    memo.m_flavor = flavor;
    std::vector<uint8_t> header(flavor == dbf::Flavor::Fox ? dbf::kFptHeaderSize : dbf::kDbtBlockSize, 0);
    if (flavor == dbf::Flavor::Fox) {
        memo.m_blockSize = dbf::kFptBlockSize;
        memo.m_nextFree = uint32_t(dbf::kFptHeaderSize / dbf::kFptBlockSize);
        dbf::putBigEndian32(header.data(), memo.m_nextFree);
        header[6] = uint8_t(memo.m_blockSize >> 8);
        header[7] = uint8_t(memo.m_blockSize);
    } else {
        memo.m_blockSize = dbf::kDbtBlockSize;
        memo.m_nextFree = 1;
        putLittle32(header.data(), memo.m_nextFree);
    }
    if (Status s = memo.m_file.writeAt(0, header.data(), header.size()); !s)
        return s;
    return memo;
}

Status MemoFile::readNextFree()
{
    uint8_t head[8] = {};
    auto got = m_file.readAt(0, head, sizeof head);
    if (!got)
        return got.status();
    auto size = m_file.size();
    if (!size)
        return size.status();
    if (*got < sizeof head)
        return Status::corruption(name() + ": memo file shorter than its header");
    if (m_flavor == dbf::Flavor::Fox) {
        m_nextFree = dbf::getBigEndian32(head);
        m_blockSize = uint32_t(head[6]) << 8 | head[7];
        if (m_blockSize == 0)
            return Status::corruption(name() + ": memo block size is 0");
        if (*size < dbf::kFptHeaderSize)
            return Status::corruption(name() + ": memo file shorter than its header");
    } else {
        m_nextFree = getLittle32(head);
        m_blockSize = dbf::kDbtBlockSize;
    }
    // The file may be longer than the next free block says (a writer cut
    // short), but never shorter: then blocks we would write are claimed.
    uint64_t blocksInFile = (*size + m_blockSize - 1) / m_blockSize;
    if (m_nextFree == 0 || m_nextFree > blocksInFile + 1)
        return Status::corruption(name() + ": next free memo block " + std::to_string(m_nextFree) +
                                  " lies past the end of the file");
    if (m_nextFree < blocksInFile)
        m_nextFree = uint32_t(blocksInFile);
    return Status::ok();
}

Result<std::string> MemoFile::read(uint32_t block) const
{
    auto size = m_file.size();
    if (!size)
        return size.status();
    uint64_t firstBlock = m_flavor == dbf::Flavor::Fox ? dbf::kFptHeaderSize / m_blockSize : 1;
    uint64_t offset = uint64_t(block) * m_blockSize;
    if (block < firstBlock || offset >= *size)
        return Status::corruption(name() + ": memo block " + std::to_string(block) +
                                  " lies outside the file");
    std::string out;
    if (m_flavor == dbf::Flavor::Fox) {
        uint8_t head[8];
        auto got = m_file.readAt(offset, head, sizeof head);
        if (!got)
            return got.status();
        uint32_t length = dbf::getBigEndian32(head + 4);
        if (*got < 8 || offset + 8 + length > *size || length > kMaxMemoBytes)
            return Status::corruption(name() + ": memo block " + std::to_string(block) + " claims " +
                                      std::to_string(length) + " bytes past the end of the file");
        out.resize(length);
        auto read = m_file.readAt(offset + 8, out.data(), length);
        if (!read)
            return read.status();
        if (*read != length)
            return Status::corruption(name() + ": memo block " + std::to_string(block) + " is cut short");
        return out;
    }
    // dBASE: the text runs to 0x1A 0x1A (or to the end of the file).
    std::vector<char> chunk(m_blockSize * 8);
    uint64_t pos = offset;
    for (;;) {
        auto got = m_file.readAt(pos, chunk.data(), chunk.size());
        if (!got)
            return got.status();
        if (*got == 0)
            return out;
        size_t before = out.size();
        out.append(chunk.data(), *got);
        size_t from = before > 0 ? before - 1 : 0;
        size_t end = out.find("\x1A\x1A", from);
        if (end != std::string::npos) {
            out.resize(end);
            return out;
        }
        if (out.size() > kMaxMemoBytes)
            return Status::corruption(name() + ": memo block " + std::to_string(block) + " has no end mark");
        pos += *got;
    }
}

Result<uint32_t> MemoFile::write(std::string_view bytes, uint32_t oldBlock)
{
    std::vector<uint8_t> image;
    if (m_flavor == dbf::Flavor::Fox) {
        image.resize(8 + bytes.size());
        dbf::putBigEndian32(image.data(), 1);
        dbf::putBigEndian32(image.data() + 4, uint32_t(bytes.size()));
        std::memcpy(image.data() + 8, bytes.data(), bytes.size());
    } else {
        image.resize(bytes.size() + 2);
        std::memcpy(image.data(), bytes.data(), bytes.size());
        image[bytes.size()] = dbf::kEndOfFile;
        image[bytes.size() + 1] = dbf::kEndOfFile;
    }
    uint32_t blocks = uint32_t((image.size() + m_blockSize - 1) / m_blockSize);
    image.resize(size_t(blocks) * m_blockSize, 0);

    // Reuse the old blocks when the new text needs no more of them.
    uint32_t target = 0;
    if (oldBlock != 0 && oldBlock < m_nextFree) {
        auto old = read(oldBlock);
        if (old) {
            size_t oldImage = m_flavor == dbf::Flavor::Fox ? old->size() + 8 : old->size() + 2;
            uint32_t oldBlocks = uint32_t((oldImage + m_blockSize - 1) / m_blockSize);
            if (blocks <= oldBlocks)
                target = oldBlock;
        }
    }
    if (target != 0) {
        if (Status s = m_file.writeAt(uint64_t(target) * m_blockSize, image.data(), image.size()); !s)
            return s;
        return target;
    }
    // New blocks: other processes append to the same file, so the next free
    // block is read again under the memo file's append lock.
    if (Status s = m_file.lock(kAppendLockOffset, 1, os::LockKind::Exclusive, kAppendLockWait); !s)
        return s;
    Status s = readNextFree();
    target = m_nextFree;
    if (s)
        s = m_file.writeAt(uint64_t(target) * m_blockSize, image.data(), image.size());
    if (s) {
        m_nextFree = target + blocks;
        uint8_t head[4];
        if (m_flavor == dbf::Flavor::Fox)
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
