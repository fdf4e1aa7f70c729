// A table's memo file (.dbt for dBASE tables, .fpt for FOX tables): long
// texts stored in blocks, found by the block number in the record's memo
// slot. The byte layouts (dBASE III, dBASE IV, FOX) are described in
// DbfFormat.h; each file is read and written in its own.
#pragma once

#include "platform/db/DbfFormat.h"
#include "platform/os/File.h"
#include "platform/runtime/Status.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class MemoFile {
public:
    MemoFile() = default;
    MemoFile(MemoFile &&) = default;
    MemoFile &operator=(MemoFile &&) = default;

    static Result<MemoFile> open(std::string_view path, dbf::MemoKind kind, bool readOnly);
    // A new, empty memo file of our own layouts (dBASE III or FOX); an
    // existing one is emptied.
    static Result<MemoFile> create(std::string_view path, dbf::Flavor flavor);

    bool isOpen() const { return m_file.isOpen(); }
    // Why the file is read but not written (a file shorter than its header,
    // a next free block past its end); empty when it is written.
    const std::string &readOnlyReason() const { return m_readOnlyReason; }
    const std::string &path() const { return m_file.path(); }

    // The stored bytes of the memo starting at `block`, without the block
    // header and end marks.
    Result<std::string> read(uint32_t block) const;
    // The file's length, and whether a memo may start at `block` in a file
    // of that length: a record naming a block outside it names no memo.
    Result<uint64_t> fileSize() const { return m_file.size(); }
    bool holdsBlock(uint32_t block, uint64_t fileSize) const;
    // Whether the memo at `block` ends inside the file (a dBASE III memo at
    // its end mark, the others where their stored length says), as one
    // that a file cut short does not; reads the memo.
    Status checkWhole(uint32_t block) const;
    // Stores `bytes` in new blocks at the end and returns the first of them.
    // Old blocks are never written over: the record names its old text until
    // it is rewritten, so a write cut short loses nothing.
    Result<uint32_t> write(std::string_view bytes);
    // Why new blocks would change what the memo at `block` reads: it lies
    // past the end of the file, or it counts its length (FOX, dBASE IV) and
    // its header or text runs past the end, so that bytes written there
    // would become its text. Empty when they would not (a dBASE III text is
    // closed by write(); a memo unreadable for another reason stays so).
    Result<std::string> readsPastEnd(uint32_t block) const;
    // The file's size in bytes (0 when it cannot be told).
    uint64_t size() const;

    Status sync() { return m_file.sync(); }
    bool hasUnsyncedWrites() const { return m_file.hasUnsyncedWrites(); }
    Status close() { return m_file.close(); }

private:
    Status readHeader();
    Status readNextFree();
    uint64_t firstBlock() const;
    struct BlockHead;
    BlockHead decodeHead(const uint8_t *head, size_t got) const;
    struct FileEnd {
        bool open = false; // a block reads to the end of the file
        int endMarks = 2;  // how the file's memos end
    };
    FileEnd fileEnd(const std::vector<uint8_t> &tail, uint64_t from, uint64_t dataStart) const;
    Status closeLastMemo(uint32_t &target, int &endMarks);
    std::vector<uint8_t> image(std::string_view bytes, int endMarks) const;
    std::string name() const;

    os::File m_file;
    dbf::MemoKind m_kind = dbf::MemoKind::DBase3;
    uint32_t m_blockSize = dbf::kDbtBlockSize;
    uint32_t m_nextFree = 1;
    std::string m_readOnlyReason;
};

} // namespace zv
