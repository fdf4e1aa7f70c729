#include "platform/services/ZipDeflatePool.h"

#include "platform/os/File.h"
#include "platform/os/LargeBuffer.h"
#include "platform/os/Processors.h"
#include "platform/os/SystemErrorText.h"
#include "platform/services/DeflateJoin.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <libdeflate.h>
#include <zlib.h>

namespace zv {

struct ZipDeflatePool::Scratch {
    os::LargeBuffer in;
    os::LargeBuffer out;
    libdeflate_compressor *compressor = nullptr;

    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch()
    {
        if (compressor)
            libdeflate_free_compressor(compressor);
    }
};

ZipDeflatePool::ZipDeflatePool(int threads, int level)
    : m_threads(threads), m_level(level), m_writerScratch(std::make_unique<Scratch>())
{
    if (m_threads <= 0)
        m_threads = os::usableProcessors();
    m_window = static_cast<std::size_t>(m_threads) * 4;
}

ZipDeflatePool::~ZipDeflatePool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_workers.clear(); // joins
}

int ZipDeflatePool::addFile(const std::filesystem::path &path, std::uint64_t size, bool stored)
{
    assert(m_workers.empty() && "files are added before the workers start");
    const std::uint64_t chunkSize = kChunkSize;
    File file;
    file.path = path;
    file.size = size;
    file.stored = stored;
    file.firstChunk = m_chunks.size();
    file.chunkCount = std::max<std::uint64_t>(1, (size + chunkSize - 1) / chunkSize);
    const int number = static_cast<int>(m_files.size());
    for (std::size_t i = 0; i < file.chunkCount; ++i) {
        Chunk chunk;
        chunk.file = number;
        chunk.offset = i * chunkSize;
        chunk.length = std::min<std::uint64_t>(chunkSize, size - chunk.offset);
        chunk.last = i + 1 == file.chunkCount;
        m_chunks.push_back(std::move(chunk));
    }
    m_files.push_back(std::move(file));
    return number;
}

void ZipDeflatePool::start()
{
    // The writer itself compresses when it catches up, so one thread fewer.
    const int workers = std::max(0, m_threads - 1);
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { workerLoop(); });
}

void ZipDeflatePool::workerLoop()
{
    Scratch scratch;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Stored chunks are only copied: the writer does that itself, more
        // cheaply than threads that hand them over.
        while (m_nextToClaim < m_chunks.size() && (m_chunks[m_nextToClaim].state != ChunkState::Pending ||
                                                   m_files[m_chunks[m_nextToClaim].file].stored))
            ++m_nextToClaim;
        if (m_stop || m_nextToClaim >= m_chunks.size())
            return;
        if (m_nextToClaim >= m_oldestInUse + m_window) {
            m_changed.wait(lock);
            continue;
        }
        Chunk &chunk = m_chunks[m_nextToClaim];
        chunk.state = ChunkState::Claimed;
        lock.unlock();
        compress(chunk, scratch);
        lock.lock();
        chunk.state = ChunkState::Done;
        m_changed.notify_all();
    }
}

void ZipDeflatePool::compress(Chunk &chunk, Scratch &scratch)
{
    const File &file = m_files[chunk.file];
    const auto length = static_cast<std::size_t>(chunk.length);
    unsigned char *in = scratch.in.reserve(std::max<std::size_t>(length, 1));
    if (!in) {
        chunk.error = file.path.string() + ": " + os::systemErrorText(ENOMEM);
        return;
    }
    Result<os::File> opened = os::File::open(file.path.string(), os::OpenMode::Read);
    if (!opened) {
        chunk.error = file.path.string() + ": nie można otworzyć pliku: " + opened.status().message();
        return;
    }
    Result<std::size_t> got = opened->readAt(chunk.offset, in, length);
    if (!got || *got != length) {
        chunk.error = file.path.string() + ": plik jest krótszy niż przy wyszukiwaniu albo nieczytelny";
        return;
    }
    chunk.crc = libdeflate_crc32(0, in, length);
    if (file.stored) {
        setOutput(chunk, in, length);
        return;
    }
    if (!scratch.compressor && !(scratch.compressor = libdeflate_alloc_compressor(m_level))) {
        chunk.error = file.path.string() + ": kompresja: " + os::systemErrorText(ENOMEM);
        return;
    }
    const std::size_t bound =
        libdeflate_deflate_compress_bound(scratch.compressor, length) + kDeflateJoinSlack;
    unsigned char *out = scratch.out.reserve(bound);
    if (!out) {
        chunk.error = file.path.string() + ": " + os::systemErrorText(ENOMEM);
        return;
    }
    std::size_t n =
        libdeflate_deflate_compress(scratch.compressor, in, length, out, bound - kDeflateJoinSlack);
    // Every chunk but the file's last is continued by the next one.
    if (n != 0 && !chunk.last)
        n = continueDeflateStream(out, n);
    if (n == 0) {
        chunk.error = file.path.string() + ": błąd kompresji danych";
        return;
    }
    setOutput(chunk, out, n);
}

void ZipDeflatePool::setOutput(Chunk &chunk, const unsigned char *data, std::size_t size)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_spareOutputs.empty()) {
            chunk.out = std::move(m_spareOutputs.back());
            m_spareOutputs.pop_back();
        }
    }
    chunk.out.assign(data, data + size);
}

std::int64_t ZipDeflatePool::read(int fileNumber, void *out, std::uint64_t len)
{
    std::unique_lock lock(m_mutex);
    File &file = m_files[fileNumber];
    auto *dest = static_cast<unsigned char *>(out);
    std::uint64_t copied = 0;
    while (copied < len && !file.finished) {
        const std::size_t index = file.firstChunk + file.nextChunk;
        Chunk &chunk = m_chunks[index];
        m_oldestInUse = std::max(m_oldestInUse, index);
        if (chunk.state == ChunkState::Pending) {
            chunk.state = ChunkState::Claimed;
            lock.unlock();
            compress(chunk, *m_writerScratch);
            lock.lock();
            chunk.state = ChunkState::Done;
            m_changed.notify_all();
        }
        while (chunk.state != ChunkState::Done)
            m_changed.wait(lock);
        if (!chunk.error.empty()) {
            file.error = chunk.error;
            return -1;
        }
        const std::uint64_t n = std::min<std::uint64_t>(len - copied, chunk.out.size() - file.posInChunk);
        std::memcpy(dest + copied, chunk.out.data() + file.posInChunk, n);
        copied += n;
        file.posInChunk += n;
        if (file.posInChunk == chunk.out.size()) {
            file.crc = static_cast<std::uint32_t>(
                crc32_combine(file.crc, chunk.crc, static_cast<z_off_t>(chunk.length)));
            file.compressed += chunk.out.size();
            if (chunk.out.capacity() <= 4 * kChunkSize)
                m_spareOutputs.push_back(std::move(chunk.out));
            std::vector<unsigned char>().swap(chunk.out);
            file.posInChunk = 0;
            if (++file.nextChunk == file.chunkCount)
                file.finished = true;
            m_oldestInUse = std::max(m_oldestInUse, index + 1);
            m_changed.notify_all();
        }
    }
    return static_cast<std::int64_t>(copied);
}

bool ZipDeflatePool::isFinished(int file) const
{
    std::lock_guard lock(m_mutex);
    return m_files[file].finished;
}

std::uint32_t ZipDeflatePool::crc(int file) const
{
    std::lock_guard lock(m_mutex);
    return m_files[file].crc;
}

std::uint64_t ZipDeflatePool::compressedSize(int file) const
{
    std::lock_guard lock(m_mutex);
    return m_files[file].compressed;
}

Status ZipDeflatePool::error(int file) const
{
    std::lock_guard lock(m_mutex);
    if (m_files[file].error.empty())
        return Status::ok();
    return Status::ioError(m_files[file].error);
}

} // namespace zv
