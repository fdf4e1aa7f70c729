// A table's memo file (.dbt for dBASE tables, .fpt for FOX tables): long
// texts stored in blocks, found by the block number in the record's M slot.
// The byte layout is described in DbfFormat.h.
#pragma once

#include "platform/db/DbfFormat.h"
#include "platform/os/File.h"
#include "platform/runtime/Status.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

class MemoFile {
public:
    MemoFile() = default;
    MemoFile(MemoFile &&) = default;
    MemoFile &operator=(MemoFile &&) = default;

    static Result<MemoFile> open(std::string_view path, dbf::Flavor flavor, bool readOnly);
    // A new, empty memo file (an existing one is emptied).
    static Result<MemoFile> create(std::string_view path, dbf::Flavor flavor);

    bool isOpen() const { return m_file.isOpen(); }
    const std::string &path() const { return m_file.path(); }

    // The stored bytes (code page 852) of the memo starting at `block`.
    Result<std::string> read(uint32_t block) const;
    // Stores `bytes` and returns the block that now holds them: the old
    // blocks when the text still fits there, otherwise new ones at the end.
    Result<uint32_t> write(std::string_view bytes, uint32_t oldBlock);

    Status close() { return m_file.close(); }

private:
    Status readNextFree();
    std::string name() const;

    os::File m_file;
    dbf::Flavor m_flavor = dbf::Flavor::DBase;
    uint32_t m_blockSize = dbf::kDbtBlockSize;
    uint32_t m_nextFree = 1;
};

} // namespace zv
