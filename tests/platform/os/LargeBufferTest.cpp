#include "platform/os/LargeBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

namespace zv::os {
namespace {

TEST(LargeBufferTest, GrowsOnlyWhenAskedForMoreAndMovesItsMemory)
{
    LargeBuffer buffer;
    unsigned char *small = buffer.reserve(0);
    ASSERT_NE(small, nullptr);
    unsigned char *big = buffer.reserve(8u << 20);
    ASSERT_NE(big, nullptr);
    std::memset(big, 0x5a, 8u << 20);
    EXPECT_EQ(buffer.reserve(4096), big);

    LargeBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.reserve(8u << 20), big);
    EXPECT_EQ(big[(8u << 20) - 1], 0x5a);
    EXPECT_NE(buffer.reserve(16), big); // the moved-from buffer starts afresh
}

} // namespace
} // namespace zv::os
