// The blocks a run of rewrites holds are bounded: past HeldRecords::kMostBytes
// the block read first is written and let go. A run over a file larger than
// that leaves every change it made, those of blocks let go and read again
// among them.
#include "platform/db/HeldRecords.h"

#include "TestDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv {
namespace {

// A record's bytes: its number in its first four bytes, the rest a fill
// that tells one pass's change from another's.
void fillRecord(uint8_t *record, uint32_t length, uint32_t recno, uint8_t fill)
{
    std::fill(record, record + length, fill);
    for (int i = 0; i < 4; ++i)
        record[i] = uint8_t(recno >> (8 * i));
}

TEST(HeldRecords, BlocksLetGoPastTheBoundKeepTheirChanges)
{
    constexpr uint32_t kLength = 4000; // 8 records a block
    constexpr uint64_t kFirst = 100;   // where the records start, after a header
    const uint32_t perBlock = HeldRecords::kBlockBytes / kLength;
    // 64 blocks more than the bound holds.
    const uint32_t records = uint32_t(HeldRecords::kMostBytes / (perBlock * kLength) + 64) * perBlock;

    test::TestDir dir;
    const std::string path = dir / "held.dat";
    std::vector<uint8_t> expected(kFirst + uint64_t(records) * kLength, 0x11);
    for (uint32_t r = 1; r <= records; ++r)
        fillRecord(expected.data() + kFirst + uint64_t(r - 1) * kLength, kLength, r, 0x20);
    auto file = os::File::open(path, os::OpenMode::CreateTruncate);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->writeAt(0, expected.data(), expected.size()));

    HeldRecords held(kFirst, kLength, "held.dat");
    auto change = [&](uint32_t r, uint8_t fill) {
        uint8_t *record = held.find(r, records);
        if (!record) {
            ASSERT_TRUE(held.makeRoom(*file, r));
            auto read = held.read(*file, r, records);
            ASSERT_TRUE(read);
            record = *read;
        }
        uint8_t *want = expected.data() + kFirst + uint64_t(r - 1) * kLength;
        // What the run reads is what it (or the file) holds last.
        ASSERT_EQ(0, std::memcmp(record, want, kLength)) << "record " << r;
        fillRecord(want, kLength, r, fill);
        std::memcpy(record, want, kLength);
        held.changed(r);
    };
    // Every other record of every block: the first blocks are let go at
    // the end of the pass; the second pass reads them again and changes
    // their other records, spans between the changed ones included.
    for (uint32_t r = 1; r <= records; r += 2)
        ASSERT_NO_FATAL_FAILURE(change(r, 0x30));
    for (uint32_t r = 2; r <= 64 * perBlock; r += 2)
        ASSERT_NO_FATAL_FAILURE(change(r, 0x40));
    ASSERT_NO_FATAL_FAILURE(change(1, 0x50));
    ASSERT_TRUE(held.hasChanges());
    ASSERT_TRUE(held.writeChanges(*file));
    EXPECT_FALSE(held.hasChanges());

    std::vector<uint8_t> now(expected.size());
    auto got = file->readAt(0, now.data(), now.size());
    ASSERT_TRUE(got);
    ASSERT_EQ(*got, now.size());
    for (uint32_t r = 1; r <= records; ++r) {
        const uint64_t at = kFirst + uint64_t(r - 1) * kLength;
        ASSERT_EQ(0, std::memcmp(now.data() + at, expected.data() + at, kLength)) << "record " << r;
    }
    EXPECT_EQ(0, std::memcmp(now.data(), expected.data(), kFirst)); // the header untouched
}

} // namespace
} // namespace zv
