// The check of a table's records for what no writer leaves in them: the
// start names such records, and nothing is changed.
#include "platform/db/Table.h"

#include "platform/db/TableInternal.h"

#include <cstdio>

namespace zv {

namespace {

std::string deletedFlagText(uint8_t flag)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", unsigned(flag));
    return hex;
}

} // namespace

Result<std::vector<std::string>> Table::damagedRecords(size_t most)
{
    std::vector<std::string> found;
    size_t more = 0;
    auto note = [&](uint32_t recno, const std::string &what) {
        if (found.size() < most)
            found.push_back(fileName() + ", rekord " + std::to_string(recno) + ": " + what);
        else
            ++more;
    };
    MemoFile &memo = m_impl->memo;
    uint64_t memoSize = 0;
    if (m_header.hasMemo() && memo.isOpen()) {
        auto size = memo.fileSize();
        if (!size)
            return size.status();
        memoSize = *size;
    }
    // The memo with the highest block ends the file: a file cut short cuts it.
    uint32_t lastBlock = 0, lastRecord = 0;
    std::string lastField;
    for (uint32_t recno = 1; recno <= m_header.recordCount; ++recno) {
        auto record = recordBytes(recno);
        if (!record)
            return record.status();
        const uint8_t flag = (*record)[0];
        if (flag != dbf::kLiveFlag && flag != dbf::kDeletedFlag)
            note(recno, "nieznany znacznik usunięcia " + deletedFlagText(flag) +
                            " (rekord jest pokazywany jako istniejący)");
        for (int i = 0; m_header.hasMemo() && i < fieldCount(); ++i) {
            const FieldDef &f = m_header.fields[size_t(i)];
            if (!dbf::isMemoType(f.type))
                continue;
            bool ok = true;
            const uint32_t block = dbf::memoBlock(*record + m_header.offsets[size_t(i)], f.length, &ok);
            if (!ok)
                note(recno, "pole " + f.name + " nie zawiera numeru bloku z tekstem");
            else if (block != 0 && !memo.isOpen())
                note(recno, "pole " + f.name + " wskazuje blok " + std::to_string(block) +
                                " brakującego pliku memo");
            else if (block != 0 && !memo.holdsBlock(block, memoSize))
                note(recno, "pole " + f.name + " wskazuje blok " + std::to_string(block) +
                                ", który leży poza plikiem memo (" + std::to_string(memoSize) + " bajtów)");
            else if (block > lastBlock)
                lastBlock = block, lastRecord = recno, lastField = f.name;
        }
    }
    if (lastBlock != 0) {
        if (Status whole = memo.checkWhole(lastBlock); !whole) {
            if (whole.kind() != Status::Kind::Corruption)
                return whole;
            note(lastRecord, "pole " + lastField + ": " + whole.message());
        }
    }
    if (more != 0)
        found.push_back(fileName() + ": i " + std::to_string(more) + " innych takich rekordów");
    return found;
}

} // namespace zv
