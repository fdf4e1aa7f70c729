// The read-back check of a ZIP archive: every entry read to its end and its
// CRC (and an encrypted entry's authentication code) checked. The entries
// are shared among threads, each with its own handle on the archive, the
// largest first so that no large one is left to finish alone. Entries
// without encryption are read raw: a stored one has its CRC computed here, a
// deflated one of up to a few MiB is inflated in one piece by libdeflate
// (several times faster than a zlib stream); the rest go through libzip's
// own reading, which checks them itself.
#include "platform/os/LargeBuffer.h"
#include "platform/os/Processors.h"
#include "platform/services/ArchiveInternal.h"
#include "platform/services/ZipErrorText.h"
#include "platform/services/ZipReading.h"

#include <algorithm>
#include <atomic>
#include <libdeflate.h>
#include <optional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace zv::archive {

namespace {

// A deflated entry whose packed and unpacked bytes together fit this is
// inflated in one piece, in buffers each thread keeps; a larger one is read
// as a stream: the fresh memory it would need costs more in page faults on
// a busy machine than the stream loses to libdeflate.
constexpr std::uint64_t kWholeLimit = 16u << 20;
// Less data than this per thread is checked sooner than another thread
// starts (and finds a processor on a busy machine).
constexpr std::uint64_t kBytesPerThread = 32ull << 20;
// What a streamed entry is read in.
constexpr std::size_t kReadSize = 1u << 20;
// An entry whose data are longer or shorter than the archive declares.
constexpr const char *kSizeDiffers = "archiwum jest uszkodzone (rozmiar danych nie zgadza się z zapisanym)";

struct Entry {
    zip_uint64_t index = 0;
    std::string name;
    zip_stat_t st{};
    int filesBefore = 0;
    Status verdict;
};

// What one checking thread owns: its handle on the archive and its buffers.
struct Reader {
    zip_t *za = nullptr;
    os::LargeBuffer buffer;
    os::LargeBuffer packed;
    os::LargeBuffer unpacked;
    libdeflate_decompressor *inflater = nullptr;

    Reader() = default;
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;
    ~Reader()
    {
        if (inflater)
            libdeflate_free_decompressor(inflater);
    }
};

bool hasAll(const zip_stat_t &st, zip_uint64_t fields)
{
    return (st.valid & fields) == fields;
}

bool isPlain(const zip_stat_t &st, zip_uint16_t method)
{
    constexpr zip_uint64_t kNeeded =
        ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE;
    return hasAll(st, kNeeded) && st.comp_method == method && st.encryption_method == ZIP_EM_NONE;
}

// Reads one entry to its end; the number of bytes, or why it failed.
// Through libzip, which checks the CRC (and the AES authentication code);
// `raw` for a stored entry without encryption, which holds the file's bytes
// as they are and whose CRC is computed here.
Result<zip_uint64_t> readThroughEntry(Reader &reader, const Entry &entry, const std::string &password,
                                      bool raw)
{
    unsigned char *buffer = reader.buffer.reserve(kReadSize);
    if (!buffer)
        return Status::ioError(zipErrorText(ZIP_ER_MEMORY));
    ZipEntryHandle file(raw ? zip_fopen_index(reader.za, entry.index, ZIP_FL_COMPRESSED)
                            : openZipEntry(reader.za, entry.index, password));
    if (!file)
        return Status::corruption(zipErrorText(reader.za));
    zip_uint64_t total = 0;
    std::uint32_t crc = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, kReadSize);
        if (n < 0)
            return Status::corruption(zipErrorText(zip_file_get_error(file.get())));
        if (n == 0)
            break;
        if (raw)
            crc = libdeflate_crc32(crc, buffer, static_cast<std::size_t>(n));
        total += static_cast<zip_uint64_t>(n);
    }
    if (raw && crc != entry.st.crc)
        return Status::corruption(zipErrorText(ZIP_ER_CRC));
    return total;
}

// A deflated entry without encryption, its packed bytes read raw and
// inflated in one piece into exactly the size it declares; nothing when
// the memory for that is not there.
std::optional<Result<zip_uint64_t>> inflateWholeEntry(Reader &reader, const Entry &entry)
{
    const zip_stat_t &st = entry.st;
    unsigned char *in = reader.packed.reserve(static_cast<std::size_t>(st.comp_size));
    unsigned char *out = reader.unpacked.reserve(static_cast<std::size_t>(st.size));
    if (!reader.inflater)
        reader.inflater = libdeflate_alloc_decompressor();
    if (!in || !out || !reader.inflater)
        return std::nullopt;
    ZipEntryHandle file(zip_fopen_index(reader.za, entry.index, ZIP_FL_COMPRESSED));
    if (!file)
        return Status::corruption(zipErrorText(reader.za));
    zip_uint64_t got = 0;
    while (got < st.comp_size) {
        const zip_int64_t n = zip_fread(file.get(), in + got, st.comp_size - got);
        if (n < 0)
            return Status::corruption(zipErrorText(zip_file_get_error(file.get())));
        if (n == 0)
            return Status::corruption(zipErrorText(ZIP_ER_EOF));
        got += static_cast<zip_uint64_t>(n);
    }
    const libdeflate_result inflated = libdeflate_deflate_decompress(
        reader.inflater, in, static_cast<std::size_t>(got), out, static_cast<std::size_t>(st.size), nullptr);
    if (inflated == LIBDEFLATE_SHORT_OUTPUT || inflated == LIBDEFLATE_INSUFFICIENT_SPACE)
        return Status::corruption(kSizeDiffers);
    if (inflated != LIBDEFLATE_SUCCESS)
        return Status::corruption(zipErrorText(ZIP_ER_COMPRESSED_DATA));
    if (libdeflate_crc32(0, out, static_cast<std::size_t>(st.size)) != st.crc)
        return Status::corruption(zipErrorText(ZIP_ER_CRC));
    return st.size;
}

Result<zip_uint64_t> checkEntry(Reader &reader, const Entry &entry, const std::string &password)
{
    if (isPlain(entry.st, ZIP_CM_STORE))
        return readThroughEntry(reader, entry, password, /*raw=*/true);
    const std::uint64_t needed = entry.st.size + entry.st.comp_size;
    if (isPlain(entry.st, ZIP_CM_DEFLATE) && needed >= entry.st.size && needed <= kWholeLimit) {
        if (std::optional<Result<zip_uint64_t>> result = inflateWholeEntry(reader, entry))
            return *result;
    }
    return readThroughEntry(reader, entry, password, /*raw=*/false);
}

// Takes entries until none is left. All are checked even after a failure,
// so that the first damaged entry in the archive's order is the one told.
void checkEntries(Reader &reader, std::vector<Entry *> &queue, std::atomic<std::size_t> &next,
                  const std::string &password)
{
    for (;;) {
        const std::size_t at = next++;
        if (at >= queue.size())
            return;
        Entry &entry = *queue[at];
        Result<zip_uint64_t> total = checkEntry(reader, entry, password);
        if (!total)
            entry.verdict = total.status();
        else if (hasAll(entry.st, ZIP_STAT_SIZE) && *total != entry.st.size)
            entry.verdict = Status::corruption(kSizeDiffers);
    }
}

int threadsFor(int threads, const std::vector<Entry> &entries)
{
    if (threads <= 0)
        threads = os::usableProcessors();
    std::uint64_t bytes = 0;
    for (const Entry &entry : entries)
        bytes += hasAll(entry.st, ZIP_STAT_COMP_SIZE) ? entry.st.comp_size : 0;
    const std::uint64_t worthIt = 1 + bytes / kBytesPerThread;
    return static_cast<int>(
        std::min<std::uint64_t>({static_cast<std::uint64_t>(threads), entries.size(), worthIt}));
}

} // namespace

ArchiveResult verifyZip(const fs::path &archive, const std::string &password, int threads)
{
    Result<ZipHandle> opened = openZipForReading(archive, /*checkConsistency=*/true);
    if (!opened)
        return {0, opened.status()};
    zip_t *za = opened->get();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    std::vector<Entry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        Entry entry;
        entry.index = static_cast<zip_uint64_t>(i);
        entry.name = zipEntryName(za, entry.index);
        if (isZipFolderName(entry.name))
            continue;
        if (zip_stat_index(za, entry.index, 0, &entry.st) != 0)
            return {static_cast<int>(entries.size()),
                    Status::corruption(archive.string() + ": " + entry.name + ": " + zipErrorText(za))};
        entry.filesBefore = static_cast<int>(entries.size());
        entries.push_back(std::move(entry));
    }

    std::vector<Entry *> queue;
    for (Entry &entry : entries)
        queue.push_back(&entry);
    std::stable_sort(queue.begin(), queue.end(),
                     [](const Entry *a, const Entry *b) { return a->st.comp_size > b->st.comp_size; });
    std::atomic<std::size_t> next{0};
    {
        std::vector<std::jthread> helpers;
        for (int i = 1; i < threadsFor(threads, entries); ++i) {
            helpers.emplace_back([&] {
                // A helper that cannot open its own handle leaves its share to the others.
                Result<ZipHandle> own = openZipForReading(archive, /*checkConsistency=*/false);
                if (!own)
                    return;
                Reader reader;
                reader.za = own->get();
                checkEntries(reader, queue, next, password);
            });
        }
        Reader reader;
        reader.za = za;
        checkEntries(reader, queue, next, password);
    } // joins the helpers
    for (const Entry &entry : entries) {
        if (!entry.verdict.isOk())
            return {entry.filesBefore, Status::corruption(archive.string() + ": " + entry.name + ": " +
                                                          entry.verdict.message())};
    }
    return {static_cast<int>(entries.size()), Status::ok()};
}

} // namespace zv::archive
