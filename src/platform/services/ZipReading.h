// What reading a ZIP archive needs in more than one place (unpacking, the
// read-back check): libzip handles that close themselves, opening and entry
// names. Error texts come from ZipErrorText.h.
#pragma once

#include "platform/runtime/Status.h"

#include <filesystem>
#include <memory>
#include <string>
#include <zip.h>

namespace zv::archive {

struct ZipCloser {
    void operator()(zip_t *za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using ZipEntryHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

// `checkConsistency` also compares every entry's local header with the
// central directory.
Result<ZipHandle> openZipForReading(const std::filesystem::path &archive, bool checkConsistency);

// Names are UTF-8 in our archives and in most others; archives made on a
// Polish Windows without the UTF-8 flag hold them in the OEM code page 852.
std::string zipEntryName(zip_t *za, zip_uint64_t index);
bool isZipFolderName(const std::string &name);

// Opens one entry for reading, with the password when it is encrypted.
zip_file_t *openZipEntry(zip_t *za, zip_uint64_t index, const std::string &password);

} // namespace zv::archive
