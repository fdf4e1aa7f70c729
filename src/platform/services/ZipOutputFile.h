// The file a ZIP archive is written to, as a libzip source. libzip writes
// in pieces of a few KiB and seeks back to complete each entry's header;
// here those writes gather in a block of 1 MiB (a header rewritten while
// its entry is still in the block changes only memory), so a large archive
// costs one system call per MiB instead of one per 4 KiB.
#pragma once

#include "platform/os/File.h"
#include "platform/runtime/Status.h"

#include <cstdint>
#include <filesystem>
#include <vector>
#include <zip.h>

namespace zv::archive {

class ZipOutputFile {
public:
    static constexpr std::size_t kBlockSize = 1u << 20;

    explicit ZipOutputFile(std::filesystem::path path);
    ~ZipOutputFile();
    ZipOutputFile(const ZipOutputFile &) = delete;
    ZipOutputFile &operator=(const ZipOutputFile &) = delete;

    // A new archive (nothing of an older file is read) written to the path;
    // this object must outlive it. nullptr with `why` set on failure.
    zip_t *create(std::string &why);
    // Why the last write failed, in the words of the file layer.
    const Status &writeStatus() const { return m_writeStatus; }

private:
    static zip_int64_t callback(void *self, void *data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_int64_t handle(void *data, zip_uint64_t len, zip_source_cmd_t cmd);
    zip_int64_t begin();
    zip_int64_t write(const unsigned char *data, std::size_t len);
    zip_int64_t seek(void *data, zip_uint64_t len);
    zip_int64_t commit();
    bool flush();
    zip_int64_t fail(int zipError, Status why);

    std::filesystem::path m_path;
    os::File m_file;
    std::vector<unsigned char> m_block;
    std::uint64_t m_blockStart = 0;
    std::uint64_t m_position = 0;
    std::uint64_t m_end = 0;
    zip_error_t m_error;
    Status m_writeStatus;
};

} // namespace zv::archive
