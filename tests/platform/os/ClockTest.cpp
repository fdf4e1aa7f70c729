#include "platform/os/Clock.h"

#include "platform/os/Process.h"

#include <gtest/gtest.h>

namespace zv::os {
namespace {

using namespace std::chrono;

TEST(ClockTest, SetAndReset)
{
    ASSERT_TRUE(unsetEnvironmentVariable("ZV_TODAY").isOk());
    Clock clock;
    const auto real = clock.today();
    clock.setToday(2024y / February / 29d);
    EXPECT_EQ(clock.today(), 2024y / February / 29d);
    EXPECT_EQ(clock.localNow().date, 2024y / February / 29d);

    const auto fixed = sys_days(2023y / December / 31d) + hours(12);
    clock.setNow(fixed);
    EXPECT_EQ(clock.now(), fixed);
    EXPECT_EQ(clock.localNow().date, clock.today());

    clock.reset();
    EXPECT_NE(clock.now(), fixed);
    EXPECT_LE(std::abs(duration_cast<days>(sys_days(clock.today()) - sys_days(real)).count()), 1);
}

TEST(ClockTest, EnvironmentFixesToday)
{
    struct Case {
        const char *value;
        bool valid;
    };
    const Case cases[] = {
        {"2025-01-31", true}, {"2024-02-29", true},  {"2023-02-29", false},
        {"2025-1-31", false}, {"31.01.2025", false}, {"2025-13-01", false},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(setEnvironmentVariable("ZV_TODAY", c.value).isOk());
        Clock clock;
        clock.setToday(2000y / January / 1d);
        const Status s = clock.applyEnvironment();
        EXPECT_EQ(s.isOk(), c.valid) << c.value;
        if (c.valid)
            EXPECT_EQ(clock.today(), *parseIsoDate(c.value)) << c.value;
        else
            EXPECT_EQ(clock.today(), 2000y / January / 1d) << c.value;
    }
    ASSERT_TRUE(setEnvironmentVariable("ZV_TODAY", "2025-06-30").isOk());
    Clock clock;
    clock.setToday(2000y / January / 1d);
    clock.reset();
    EXPECT_EQ(clock.today(), 2025y / June / 30d) << "reset applies the environment again";
    ASSERT_TRUE(unsetEnvironmentVariable("ZV_TODAY").isOk());
}

} // namespace
} // namespace zv::os
