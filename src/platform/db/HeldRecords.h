// The records of a table held alone, kept in memory in blocks for a run of
// rewrites (Table::beginRewriteRun): a loop that changes scattered records
// reads each block once instead of each record, and writes the changed
// records of a block in a few writes instead of one each.
//
// No one else writes the file while it is held, so a block's bytes are what
// the file holds apart from the changes the run made to them. Changed
// records close to each other are written as one span with the unchanged
// ones between, which puts back the very bytes the file holds there.
//
// Memory is bounded: past kMostBytes the block read first makes room (its
// changes written first), so a run over a table larger than that costs at
// worst a read and a write per block it comes back to.
#pragma once

#include "platform/os/File.h"
#include "platform/runtime/Status.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class HeldRecords {
public:
    static constexpr size_t kBlockBytes = 32 * 1024;
    static constexpr size_t kMostBytes = 64u << 20;
    // Unchanged bytes up to this long between two changed records are
    // written with them: a write costs more than copying that much.
    static constexpr size_t kGapBytes = 4096;

    // Records of `recordLength` bytes from `firstOffset` on, in the file
    // `fileName` (for messages).
    HeldRecords(uint64_t firstOffset, uint32_t recordLength, std::string fileName);

    // Record `recno`'s bytes when its block is held and holds it (the
    // table counting `counted` records); null otherwise.
    uint8_t *find(uint32_t recno, uint32_t counted);
    // Makes room for record `recno`'s block: its old copy, too short for
    // the records counted since, and the blocks read first while the held
    // ones would pass kMostBytes, written and let go.
    Status makeRoom(os::File &file, uint32_t recno);
    // Reads record `recno`'s block (after makeRoom()); the record's bytes.
    Result<uint8_t *> read(const os::File &file, uint32_t recno, uint32_t counted);
    // The held record `recno` (find() gave it) now differs from the file.
    void changed(uint32_t recno);
    bool hasChanges() const { return m_changedBlocks != 0; }
    // Every changed record written, in file order; the blocks stay held.
    Status writeChanges(os::File &file);

private:
    struct Block {
        // Read over at once: not cleared first.
        std::unique_ptr<uint8_t[]> bytes;
        uint32_t count = 0;
        // Which of its records changed since they were written: a flag
        // each, and the first and one past the last that did.
        std::vector<bool> changed;
        uint32_t changedFrom = 0, changedTo = 0;
    };
    uint32_t blockOf(uint32_t recno) const { return (recno - 1) / m_perBlock; }
    uint32_t firstOf(uint32_t block) const { return block * m_perBlock + 1; }
    Status writeBlock(os::File &file, uint32_t number, Block &block);
    Status letGo(os::File &file, uint32_t number);

    uint64_t m_firstOffset;
    uint32_t m_recordLength;
    uint32_t m_perBlock;
    std::string m_fileName;
    std::vector<std::unique_ptr<Block>> m_blocks; // by number, null when not held
    std::deque<uint32_t> m_readOrder;             // held blocks, read first at the front
    size_t m_bytes = 0;
    size_t m_changedBlocks = 0;
};

} // namespace zv
