// ZIP archives through libzip. Entries are deflated by our own parallel pool
// and handed to libzip as already compressed data, except files compressed
// already (PDF, pictures, archives), which are stored; with a password libzip
// encrypts them with AES-256 (WinZip AE-2). Reading takes AES and the
// traditional encryption alike.
#include "platform/os/SystemErrorText.h"
#include "platform/runtime/CodePage.h"
#include "platform/runtime/Text.h"
#include "platform/services/ArchiveInternal.h"
#include "platform/services/ZipDeflatePool.h"
#include "platform/services/ZipErrorText.h"
#include "platform/services/ZipOutputFile.h"
#include "platform/services/ZipReading.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <zip.h>

namespace fs = std::filesystem;

namespace zv::archive {

Result<ZipHandle> openZipForReading(const fs::path &archive, bool checkConsistency)
{
    int error = 0;
    zip_t *za = zip_open(archive.c_str(), ZIP_RDONLY | (checkConsistency ? ZIP_CHECKCONS : 0), &error);
    if (!za) {
        // With the errno of the failed call, for the codes that have one.
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        const std::string why = zipErrorText(&ze);
        zip_error_fini(&ze);
        if (error == ZIP_ER_NOENT)
            return Status::notFound(archive.string() + ": " + why);
        return Status::corruption(archive.string() + ": " + why);
    }
    return ZipHandle(za);
}

std::string zipEntryName(zip_t *za, zip_uint64_t index)
{
    const char *raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return "";
    return text::isUtf8(raw) ? std::string(raw) : decode(raw, CodePage::Cp852);
}

bool isZipFolderName(const std::string &name)
{
    return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

zip_file_t *openZipEntry(zip_t *za, zip_uint64_t index, const std::string &password)
{
    return password.empty() ? zip_fopen_index(za, index, 0)
                            : zip_fopen_index_encrypted(za, index, 0, password.c_str());
}

namespace {

bool isLink(zip_t *za, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// A libzip source that reads one file's compressed (or stored) bytes from
// the pool.
struct PooledEntry {
    ZipDeflatePool *pool = nullptr;
    int file = 0;
    std::time_t mtime = 0;
    zip_error_t error;
};

zip_int64_t pooledEntrySource(void *userdata, void *data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto *entry = static_cast<PooledEntry *>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE: return 0;
    case ZIP_SOURCE_READ: {
        const std::int64_t n = entry->pool->read(entry->file, data, len);
        if (n < 0) {
            zip_error_set(&entry->error, ZIP_ER_READ, EIO);
            return -1;
        }
        return n;
    }
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_COMP_METHOD | ZIP_STAT_SIZE | ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_MTIME;
        st->comp_method = entry->pool->isStored(entry->file) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->size = entry->pool->size(entry->file);
        st->mtime = entry->mtime;
        // CRC and compressed size are known once the data went through.
        if (entry->pool->isFinished(entry->file)) {
            st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
            st->crc = entry->pool->crc(entry->file);
            st->comp_size = entry->pool->compressedSize(entry->file);
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&entry->error, data, len);
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default: zip_error_set(&entry->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// Files whose contents are compressed already (documents, pictures, other
// archives): deflating them again costs much time and saves nothing, so
// they are stored as they are.
bool isCompressedAlready(const fs::path &path)
{
    static const char *const kExtensions[] = {
        ".pdf", ".jpg", ".jpeg", ".png",  ".gif",  ".tif", ".tiff", ".webp", ".zip", ".7z",  ".gz", ".bz2",
        ".xz",  ".rar", ".docx", ".xlsx", ".pptx", ".odt", ".ods",  ".jar",  ".mp3", ".mp4", ".zst"};
    std::string ext = path.extension().string();
    for (char &c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char *known : kExtensions)
        if (ext == known)
            return true;
    return false;
}

} // namespace

ArchiveResult packZip(const fs::path &archive, const std::vector<Item> &items, const PackOptions &options)
{
    // The output, the pool and the entries outlive the archive handle that
    // uses them.
    ZipOutputFile output(archive);
    ZipDeflatePool pool(options.threads, options.level);
    std::vector<std::unique_ptr<PooledEntry>> entries;
    std::string whyNot;
    zip_t *raw = output.create(whyNot);
    if (!raw)
        return {0, Status::ioError(archive.string() + ": nie można utworzyć archiwum: " + whyNot)};
    ZipHandle za(raw);
    int files = 0;
    std::vector<Item> all = items;
    for (const auto &[name, path] : options.extraFiles) {
        Item extra;
        extra.name = name;
        extra.path = path;
        std::error_code ec;
        extra.size = fs::file_size(path, ec);
        if (ec)
            return {0, Status::ioError(path.string() + ": " + os::systemErrorText(ec.value()))};
        extra.mtime = std::time(nullptr);
        all.push_back(std::move(extra));
    }
    for (const Item &item : all) {
        zip_int64_t index = -1;
        if (item.isFolder) {
            index = zip_dir_add(za.get(), item.name.c_str(), ZIP_FL_ENC_UTF_8);
            if (index >= 0)
                zip_file_set_mtime(za.get(), static_cast<zip_uint64_t>(index), item.mtime, 0);
        } else {
            const bool stored = isCompressedAlready(item.path);
            auto entry = std::make_unique<PooledEntry>();
            entry->pool = &pool;
            entry->file = pool.addFile(item.path, item.size, stored);
            entry->mtime = item.mtime;
            zip_error_init(&entry->error);
            zip_source_t *source = zip_source_function(za.get(), pooledEntrySource, entry.get());
            if (!source)
                return {0, Status::ioError(archive.string() + ": " + zipErrorText(za.get()))};
            index = zip_file_add(za.get(), item.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            if (index < 0) {
                zip_source_free(source);
            } else {
                const auto at = static_cast<zip_uint64_t>(index);
                if (stored && zip_set_file_compression(za.get(), at, ZIP_CM_STORE, 0) != 0)
                    return {0, Status::notSupported(archive.string() + ": " + zipErrorText(za.get()))};
                if (!options.password.empty() &&
                    zip_file_set_encryption(za.get(), at, ZIP_EM_AES_256, options.password.c_str()) != 0)
                    return {0, Status::notSupported(archive.string() +
                                                    ": szyfrowanie AES-256: " + zipErrorText(za.get()))};
                ++files;
            }
            entries.push_back(std::move(entry));
        }
        if (index < 0)
            return {0, Status::ioError(archive.string() + ": " + item.name + ": " + zipErrorText(za.get()))};
    }
    pool.start();
    if (zip_close(za.get()) != 0) {
        if (!output.writeStatus().isOk())
            return {0, output.writeStatus()};
        std::string why = zipErrorText(za.get());
        for (const auto &entry : entries) {
            if (Status s = pool.error(entry->file); !s.isOk())
                why = s.message();
        }
        return {0, Status::ioError(archive.string() + ": " + why)};
    }
    za.release(); // zip_close freed it
    for (auto &entry : entries)
        zip_error_fini(&entry->error);
    return {files, Status::ok()};
}

ArchiveResult unpackZip(const fs::path &archive, Target &target, const std::string &password)
{
    Result<ZipHandle> opened = openZipForReading(archive, /*checkConsistency=*/false);
    if (!opened)
        return {0, opened.status()};
    zip_t *za = opened->get();
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count > 0 && static_cast<std::size_t>(count) > kMaxEntries)
        return {0, tooManyEntries(archive, static_cast<std::size_t>(count))};
    // Every name and size is checked before anything is written.
    std::vector<EntryInfo> listed;
    for (zip_int64_t i = 0; i < count; ++i) {
        const std::string name = zipEntryName(za, static_cast<zip_uint64_t>(i));
        if (!isSafeEntryName(name))
            return {0, Status::invalidArgument(archive.string() + ": odrzucono: wpis \"" + shownName(name) +
                                               "\" trafiłby poza folder docelowy")};
        if (isLink(za, static_cast<zip_uint64_t>(i)))
            return {0, Status::invalidArgument(archive.string() + ": odrzucono: wpis \"" + shownName(name) +
                                               "\" jest dowiązaniem")};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return {0, Status::corruption(archive.string() + ": " + name + ": " + zipErrorText(za))};
        listed.push_back({name, isZipFolderName(name), st.size});
    }
    if (Status s = checkBeforeUnpacking(archive, listed, target.folder()); !s.isOk())
        return {0, s};
    ArchiveResult result;
    target.begin(listed.size());
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const std::string name = zipEntryName(za, index);
        if (isZipFolderName(name)) {
            if (Status s = target.makeFolder(name); !s.isOk()) {
                result.status = s;
                return result;
            }
            target.entryDone();
            continue;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        zip_stat_index(za, index, 0, &st);
        ZipEntryHandle file(openZipEntry(za, index, password));
        if (!file) {
            result.status = Status::ioError(archive.string() + ": " + name + ": " + zipErrorText(za));
            return result;
        }
        Status written = target.writeFile(
            name, (st.valid & ZIP_STAT_MTIME) ? st.mtime : 0, st.size,
            [&](char *buffer, std::size_t size) -> std::int64_t {
                return zip_fread(file.get(), buffer, size);
            },
            [&] { return zipErrorText(zip_file_get_error(file.get())); });
        if (!written.isOk()) {
            result.status = written;
            return result;
        }
        ++result.files;
        target.entryDone();
    }
    return result;
}

ArchiveResult countZip(const fs::path &archive)
{
    Result<ZipHandle> opened = openZipForReading(archive, /*checkConsistency=*/false);
    if (!opened)
        return {0, opened.status()};
    ArchiveResult result;
    const zip_int64_t count = zip_get_num_entries(opened->get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!isZipFolderName(zipEntryName(opened->get(), static_cast<zip_uint64_t>(i))))
            ++result.files;
    }
    return result;
}

} // namespace zv::archive
