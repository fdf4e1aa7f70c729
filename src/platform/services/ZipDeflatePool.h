// Parallel raw deflate of the files of one archive, fed to the ZIP writer
// entry by entry. Files are cut into chunks of kChunkSize that worker threads
// (and the writer, when it catches up) deflate ahead of the writer with
// libdeflate, several times faster than zlib and packing smaller; every
// chunk but a file's last is made one that the next may follow
// (DeflateJoin.h), so the chunks of a file joined in order are one valid
// deflate stream. A chunk starts without the data before it, which costs a
// file of many chunks about a thousandth of its packed size. The memory
// stays a few chunks per thread whatever the files' sizes, and the archive
// is the same whatever the number of threads. CRCs are combined per file.
#pragma once

#include "platform/runtime/Status.h"

#include <cassert>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zv {

class ZipDeflatePool {
public:
    static constexpr std::uint64_t kChunkSize = 4u << 20;

    // `threads` 0 means one per processor the process may use. `level` is
    // the deflate level (1-9).
    ZipDeflatePool(int threads, int level);
    ~ZipDeflatePool();
    ZipDeflatePool(const ZipDeflatePool &) = delete;
    ZipDeflatePool &operator=(const ZipDeflatePool &) = delete;

    // Registers the files in the order the writer will read them; returns
    // the file's number. All files are added before start(). A `stored`
    // file is read ahead in chunks like the others but handed over as it is.
    int addFile(const std::filesystem::path &path, std::uint64_t size, bool stored = false);
    void start();

    // The writer's side, for one file at a time: copies up to `len`
    // compressed bytes of file `file` into `out`; 0 at the end of the file.
    // -1 when the file could not be read (see error()).
    std::int64_t read(int file, void *out, std::uint64_t len);
    bool isFinished(int file) const;
    std::uint32_t crc(int file) const;
    std::uint64_t compressedSize(int file) const;
    std::uint64_t size(int file) const { return m_files[file].size; }
    bool isStored(int file) const { return m_files[file].stored; }
    Status error(int file) const;

private:
    enum class ChunkState { Pending, Claimed, Done };
    struct Chunk {
        int file = 0;
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
        bool last = false;
        ChunkState state = ChunkState::Pending;
        std::vector<unsigned char> out;
        std::uint32_t crc = 0;
        std::string error;
    };
    // What one thread reuses from chunk to chunk: the input and output
    // buffers (fresh ones cost a page fault per 4 KiB) and the compressor.
    struct Scratch;
    struct File {
        std::filesystem::path path;
        std::uint64_t size = 0;
        bool stored = false;
        std::size_t firstChunk = 0;
        std::size_t chunkCount = 0;
        // Reading position of the writer.
        std::size_t nextChunk = 0;
        std::size_t posInChunk = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressed = 0;
        bool finished = false;
        std::string error;
    };

    void workerLoop();
    void compress(Chunk &chunk, Scratch &scratch);
    void setOutput(Chunk &chunk, const unsigned char *data, std::size_t size);

    int m_threads;
    int m_level;
    std::vector<File> m_files;
    std::vector<Chunk> m_chunks;
    std::size_t m_nextToClaim = 0; // lowest chunk that may still be pending
    std::size_t m_oldestInUse = 0; // chunks before it were handed to the writer
    std::size_t m_window = 0;
    bool m_stop = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unique_ptr<Scratch> m_writerScratch;
    // Output buffers the writer is done with, for the next chunks: memory
    // used again is not faulted in again.
    std::vector<std::vector<unsigned char>> m_spareOutputs;
    std::vector<std::jthread> m_workers;
};

} // namespace zv
