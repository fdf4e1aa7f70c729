#include "platform/services/ZipDeflatePool.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace zv {

namespace {

constexpr std::uint64_t kDictionarySize = 32 * 1024;

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

} // namespace

ZipDeflatePool::ZipDeflatePool(int threads, int level) : m_threads(threads), m_level(level)
{
    if (m_threads <= 0)
        m_threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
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

int ZipDeflatePool::addFile(const std::filesystem::path &path, std::uint64_t size)
{
    assert(m_workers.empty() && "files are added before the workers start");
    File file;
    file.path = path;
    file.size = size;
    file.firstChunk = m_chunks.size();
    file.chunkCount = std::max<std::uint64_t>(1, (size + kChunkSize - 1) / kChunkSize);
    const int number = static_cast<int>(m_files.size());
    for (std::size_t i = 0; i < file.chunkCount; ++i) {
        Chunk chunk;
        chunk.file = number;
        chunk.offset = i * kChunkSize;
        chunk.length = std::min<std::uint64_t>(kChunkSize, size - chunk.offset);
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
    std::unique_lock lock(m_mutex);
    for (;;) {
        while (m_nextToClaim < m_chunks.size() && m_chunks[m_nextToClaim].state != ChunkState::Pending)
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
        compress(chunk);
        lock.lock();
        chunk.state = ChunkState::Done;
        m_changed.notify_all();
    }
}

void ZipDeflatePool::compress(Chunk &chunk)
{
    const File &file = m_files[chunk.file];
    const std::uint64_t dictionary = std::min(chunk.offset, kDictionarySize);
    std::vector<unsigned char> in(dictionary + chunk.length);
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(file.path.c_str(), "rb"));
    if (!f) {
        chunk.error = file.path.string() + ": cannot open: " + std::strerror(errno);
        return;
    }
    if (!in.empty()) {
        if (fseeko(f.get(), static_cast<off_t>(chunk.offset - dictionary), SEEK_SET) != 0 ||
            std::fread(in.data(), 1, in.size(), f.get()) != in.size()) {
            chunk.error = file.path.string() + ": shorter than when it was listed, or unreadable";
            return;
        }
    }
    chunk.crc = static_cast<std::uint32_t>(crc32(0, in.data() + dictionary, static_cast<uInt>(chunk.length)));

    z_stream z{};
    if (deflateInit2(&z, m_level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        chunk.error = "deflate: out of memory";
        return;
    }
    if (dictionary > 0)
        deflateSetDictionary(&z, in.data(), static_cast<uInt>(dictionary));
    chunk.out.resize(deflateBound(&z, chunk.length) + 64);
    z.next_in = in.data() + dictionary;
    z.avail_in = static_cast<uInt>(chunk.length);
    const int flush = chunk.last ? Z_FINISH : Z_SYNC_FLUSH;
    for (;;) {
        z.next_out = chunk.out.data() + z.total_out;
        z.avail_out = static_cast<uInt>(chunk.out.size() - z.total_out);
        const int rc = deflate(&z, flush);
        if (rc == Z_STREAM_END || (flush == Z_SYNC_FLUSH && z.avail_in == 0 && z.avail_out > 0))
            break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            chunk.error = "deflate failed";
            break;
        }
        if (z.avail_out == 0)
            chunk.out.resize(chunk.out.size() * 2);
    }
    chunk.out.resize(z.total_out);
    deflateEnd(&z);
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
            compress(chunk);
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
