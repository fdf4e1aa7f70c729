#include "platform/db/HeldRecords.h"

#include "platform/db/DbfFormat.h"

#include <algorithm>

namespace zv {

HeldRecords::HeldRecords(uint64_t firstOffset, uint32_t recordLength, std::string fileName)
    : m_firstOffset(firstOffset), m_recordLength(recordLength),
      m_perBlock(std::max<uint32_t>(1, uint32_t(kBlockBytes / recordLength))), m_fileName(std::move(fileName))
{}

uint8_t *HeldRecords::find(uint32_t recno, uint32_t counted)
{
    const uint32_t number = blockOf(recno);
    if (recno == 0 || recno > counted || number >= m_blocks.size() || !m_blocks[number])
        return nullptr;
    Block &block = *m_blocks[number];
    const uint32_t at = recno - firstOf(number);
    return at < block.count ? block.bytes.get() + size_t(at) * m_recordLength : nullptr;
}

Status HeldRecords::makeRoom(os::File &file, uint32_t recno)
{
    const uint32_t number = blockOf(recno);
    if (number < m_blocks.size() && m_blocks[number])
        if (Status s = letGo(file, number); !s)
            return s;
    while (!m_readOrder.empty() && m_bytes + size_t(m_perBlock) * m_recordLength > kMostBytes)
        if (Status s = letGo(file, m_readOrder.front()); !s)
            return s;
    return Status::ok();
}

Result<uint8_t *> HeldRecords::read(const os::File &file, uint32_t recno, uint32_t counted)
{
    const uint32_t number = blockOf(recno), first = firstOf(number);
    auto block = std::make_unique<Block>();
    block->count = std::min(m_perBlock, counted - first + 1);
    const size_t size = size_t(block->count) * m_recordLength;
    block->bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    auto got = file.readAt(m_firstOffset + uint64_t(first - 1) * m_recordLength, block->bytes.get(), size);
    if (!got)
        return got.status();
    if (*got != size)
        return Status::corruption(m_fileName + ": " +
                                  dbf::endsInsideRecord(first + uint32_t(*got / m_recordLength)));
    block->changed.assign(block->count, false);
    if (number >= m_blocks.size())
        m_blocks.resize(size_t(number) + 1);
    m_bytes += size;
    m_blocks[number] = std::move(block);
    m_readOrder.push_back(number);
    return m_blocks[number]->bytes.get() + size_t(recno - first) * m_recordLength;
}

void HeldRecords::changed(uint32_t recno)
{
    const uint32_t number = blockOf(recno);
    Block &block = *m_blocks[number];
    const uint32_t at = recno - firstOf(number);
    if (block.changedFrom == block.changedTo) {
        ++m_changedBlocks;
        block.changedFrom = at;
        block.changedTo = at + 1;
    } else {
        block.changedFrom = std::min(block.changedFrom, at);
        block.changedTo = std::max(block.changedTo, at + 1);
    }
    block.changed[at] = true;
}

// The changed records in spans: one ends where the unchanged records after
// it would be longer than kGapBytes.
Status HeldRecords::writeBlock(os::File &file, uint32_t number, Block &block)
{
    if (block.changedFrom == block.changedTo)
        return Status::ok();
    const uint32_t first = firstOf(number);
    const uint32_t gap = std::max<uint32_t>(1, uint32_t(kGapBytes / m_recordLength));
    uint32_t at = block.changedFrom;
    while (at < block.changedTo) {
        uint32_t end = at + 1, unchanged = 0;
        for (uint32_t next = end; next < block.changedTo && unchanged <= gap; ++next) {
            if (block.changed[next]) {
                end = next + 1;
                unchanged = 0;
            } else {
                ++unchanged;
            }
        }
        const size_t from = size_t(at) * m_recordLength;
        if (Status s = file.writeAt(m_firstOffset + uint64_t(first - 1) * m_recordLength + from,
                                    block.bytes.get() + from, size_t(end - at) * m_recordLength);
            !s)
            return s;
        at = end;
        while (at < block.changedTo && !block.changed[at])
            ++at;
    }
    std::fill(block.changed.begin() + block.changedFrom, block.changed.begin() + block.changedTo, false);
    block.changedFrom = block.changedTo = 0;
    --m_changedBlocks;
    return Status::ok();
}

Status HeldRecords::writeChanges(os::File &file)
{
    for (uint32_t number = 0; m_changedBlocks != 0 && number < m_blocks.size(); ++number)
        if (m_blocks[number])
            if (Status s = writeBlock(file, number, *m_blocks[number]); !s)
                return s;
    return Status::ok();
}

Status HeldRecords::letGo(os::File &file, uint32_t number)
{
    if (Status s = writeBlock(file, number, *m_blocks[number]); !s)
        return s;
    m_bytes -= size_t(m_blocks[number]->count) * m_recordLength;
    m_blocks[number].reset();
    m_readOrder.erase(std::find(m_readOrder.begin(), m_readOrder.end(), number));
    return Status::ok();
}

} // namespace zv
