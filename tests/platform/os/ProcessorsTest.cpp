#include "platform/os/Processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace zv::os {
namespace {

TEST(ProcessorsTest, QuotaTextsAndTheProcessorsTheyLeave)
{
    struct Case {
        const char *quota, *period;
        int allowed;
        int expected;
    };
    const Case cases[] = {
        {"max", "100000", 8, 8},        // v2 without a limit
        {"-1", "100000", 8, 8},         // v1 without a limit
        {"100000", "100000", 8, 1},     // one processor's time
        {"150000", "100000", 8, 2},     // one and a half: the half needs a thread too
        {"50000", "100000", 8, 1},      // half a processor: still one thread
        {"800000", "100000", 2, 2},     // more time than the mask allows processors
        {"200000\n", "100000\n", 8, 2}, // as the files end
        {"junk", "100000", 4, 4},       // unreadable: no limit
        {"100000", "0", 4, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(processorsWithin(c.allowed, processorsOfQuota(c.quota, c.period)), c.expected)
            << c.quota << " / " << c.period << " of " << c.allowed;
    EXPECT_EQ(processorsWithin(0, std::nullopt), 1);
}

// The process pinned to one processor, as taskset does, counts one.
TEST(ProcessorsTest, AffinityToOneProcessorCountsOne)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = usableProcessors();
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(pinned, 1);
    EXPECT_LE(usableProcessors(), CPU_COUNT(&before));
}

} // namespace
} // namespace zv::os
