#include "platform/os/ReadAhead.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace zv::os {
namespace {

using zv::testing::TempFolder;

// A file whose byte i is i mod 251, so any block tells where it came from.
File numberedFile(const std::string &path, size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    auto f = File::open(path, OpenMode::CreateNew);
    EXPECT_TRUE(f.isOk());
    EXPECT_TRUE(f->writeAt(0, bytes.data(), bytes.size()).isOk());
    return std::move(f).value();
}

bool holdsBlock(const std::vector<uint8_t> &bytes, uint64_t offset, size_t n)
{
    if (bytes.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != uint8_t((offset + i) % 251))
            return false;
    return true;
}

TEST(ReadAheadTest, HandsOverTheBlockAskedForAndNothingElse)
{
    TempFolder tmp;
    const File file = numberedFile(tmp / "blok.bin", 1 << 20);
    struct Case {
        const char *what;
        uint64_t offset;
        size_t n;
        uint64_t tag;
        bool taken;
    };
    const Case cases[] = {
        {"the block read ahead", 4096, 65536, 7, true},
        {"another offset", 8192, 65536, 7, false},
        {"another length", 4096, 4096, 7, false},
        {"written since (another tag)", 4096, 65536, 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReadAhead ahead;
        ahead.start(file, 4096, 65536, 7);
        std::vector<uint8_t> buffer;
        auto got = ahead.take(c.offset, c.n, c.tag, buffer);
        ASSERT_EQ(got.has_value(), c.taken);
        if (c.taken) {
            ASSERT_TRUE(got->isOk());
            EXPECT_EQ(**got, 65536u);
            EXPECT_TRUE(holdsBlock(buffer, 4096, 65536));
        }
        EXPECT_FALSE(ahead.take(4096, 65536, 7, buffer)) << "a read is handed over once";
    }
}

TEST(ReadAheadTest, ABlockPastTheEndComesShort)
{
    TempFolder tmp;
    const File file = numberedFile(tmp / "krotki.bin", 10000);
    ReadAhead ahead;
    ahead.start(file, 8000, 4096, 0);
    std::vector<uint8_t> buffer;
    auto got = ahead.take(8000, 4096, 0, buffer);
    ASSERT_TRUE(got && got->isOk());
    EXPECT_EQ(**got, 2000u);
    EXPECT_TRUE(holdsBlock(buffer, 8000, 2000));
}

// Walks over two files at once, each reading its next block ahead, dropping
// some reads on the way and closing the files right after: every block
// taken is the one asked for (the sanitizer builds watch the rest).
TEST(ReadAheadTest, ManyWalksAndDroppedReadsKeepTheirBlocksApart)
{
    TempFolder tmp;
    constexpr size_t kBlock = 16384, kBlocks = 64;
    for (int run = 0; run < 20; ++run) {
        File a = numberedFile(tmp / ("a" + std::to_string(run)), kBlock * kBlocks);
        File b = numberedFile(tmp / ("b" + std::to_string(run)), kBlock * kBlocks + 1);
        ReadAhead aheadA, aheadB;
        std::vector<uint8_t> bufferA, bufferB;
        for (size_t i = 0; i + 1 < kBlocks; ++i) {
            aheadA.start(a, (i + 1) * kBlock, kBlock, i);
            aheadB.start(b, (i + 1) * kBlock + 1, kBlock, i);
            if (i % 5 == 3) {
                aheadA.cancel();
                continue;
            }
            auto gotA = aheadA.take((i + 1) * kBlock, kBlock, i, bufferA);
            auto gotB = aheadB.take((i + 1) * kBlock + 1, kBlock, i, bufferB);
            ASSERT_TRUE(gotA && gotA->isOk() && gotB && gotB->isOk());
            ASSERT_TRUE(holdsBlock(bufferA, (i + 1) * kBlock, kBlock));
            ASSERT_TRUE(holdsBlock(bufferB, (i + 1) * kBlock + 1, kBlock));
        }
        aheadA.start(a, 0, kBlock, 0); // dropped by the destructor, before the file closes
    }
}

} // namespace
} // namespace zv::os
