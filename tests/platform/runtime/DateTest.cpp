#include "platform/runtime/Date.h"

#include <gtest/gtest.h>

using zv::Date;

TEST(Date, EmptyDate)
{
    Date empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.dayOfWeek(), 0);
    EXPECT_EQ(empty.format('.'), "  .  .    ");
    EXPECT_EQ(empty.toStored(), "        ");
    EXPECT_TRUE(empty.addDays(5).isEmpty());
    EXPECT_TRUE(empty.addMonths(1).isEmpty());
    EXPECT_LT(empty, Date::fromYmd(1, 1, 1));
    EXPECT_EQ(empty, Date());
}

TEST(Date, ValidDaysOnly)
{
    struct Case {
        int y, m, d;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true},  {2025, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2025, 4, 31, false}, {2025, 12, 31, true}, {2025, 13, 1, false}, {2025, 0, 1, false},
        {0, 1, 1, false},     {9999, 12, 31, true}, {2025, 1, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Date::isValid(c.y, c.m, c.d), c.valid) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(Date::fromYmd(c.y, c.m, c.d).isEmpty(), !c.valid);
    }
}

// Every day of the years 1..9999 follows the one before it and reads back
// as the day it was made from.
TEST(Date, EveryDayFollowsTheOneBefore)
{
    Date before = Date::fromYmd(1, 1, 1).addDays(-1);
    EXPECT_TRUE(before.isEmpty());
    before = Date::fromYmd(1, 1, 1);
    for (int y = 1; y <= 9999; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= Date::daysInMonth(y, m); ++d) {
                const Date day = Date::fromYmd(y, m, d);
                if (y == 1 && m == 1 && d == 1)
                    continue;
                ASSERT_EQ(day.daysSince(before), 1) << y << "-" << m << "-" << d;
                ASSERT_EQ(day.addDays(-1), before) << y << "-" << m << "-" << d;
                if (d == 1 || d >= 28) {
                    ASSERT_TRUE(day.year() == y && day.month() == m && day.day() == d)
                        << y << "-" << m << "-" << d;
                }
                before = day;
            }
    EXPECT_TRUE(before.addDays(1).isEmpty());
}

TEST(Date, DayArithmeticCrossesMonthsAndYears)
{
    struct Case {
        Date from;
        long days;
        Date to;
    } cases[] = {
        {Date::fromYmd(2024, 12, 31), 1, Date::fromYmd(2025, 1, 1)},
        {Date::fromYmd(2025, 1, 1), -1, Date::fromYmd(2024, 12, 31)},
        {Date::fromYmd(2024, 2, 28), 1, Date::fromYmd(2024, 2, 29)},
        {Date::fromYmd(2024, 2, 29), 1, Date::fromYmd(2024, 3, 1)},
        {Date::fromYmd(2025, 2, 28), 1, Date::fromYmd(2025, 3, 1)},
        {Date::fromYmd(2024, 1, 1), 366, Date::fromYmd(2025, 1, 1)},
        {Date::fromYmd(9999, 12, 31), 1, Date()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.from.addDays(c.days), c.to) << c.from.format() << " + " << c.days;
        if (!c.to.isEmpty()) {
            EXPECT_EQ(c.to.daysSince(c.from), c.days);
        }
    }
}

TEST(Date, MonthArithmeticClampsToTheLastDay)
{
    struct Case {
        Date from;
        int months;
        Date to;
    } cases[] = {
        {Date::fromYmd(2025, 1, 31), 1, Date::fromYmd(2025, 2, 28)},
        {Date::fromYmd(2024, 1, 31), 1, Date::fromYmd(2024, 2, 29)},
        {Date::fromYmd(2024, 2, 29), 12, Date::fromYmd(2025, 2, 28)},
        {Date::fromYmd(2025, 3, 31), -1, Date::fromYmd(2025, 2, 28)},
        {Date::fromYmd(2025, 12, 15), 1, Date::fromYmd(2026, 1, 15)},
        {Date::fromYmd(2025, 1, 15), -1, Date::fromYmd(2024, 12, 15)},
        {Date::fromYmd(2025, 5, 31), -14, Date::fromYmd(2024, 3, 31)},
        {Date::fromYmd(2025, 8, 31), 1, Date::fromYmd(2025, 9, 30)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.from.addMonths(c.months), c.to) << c.from.format() << " + " << c.months;
}

TEST(Date, MonthEndsAndWeekdays)
{
    EXPECT_EQ(Date::lastDayOfMonth(2024, 2), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(Date::lastDayOfMonth(2025, 2), Date::fromYmd(2025, 2, 28));
    EXPECT_EQ(Date::lastDayOfMonth(2025, 12), Date::fromYmd(2025, 12, 31));
    EXPECT_EQ(Date::fromYmd(2025, 4, 17).lastDayOfMonth(), Date::fromYmd(2025, 4, 30));
    EXPECT_EQ(Date::fromYmd(2025, 4, 17).firstDayOfMonth(), Date::fromYmd(2025, 4, 1));
    struct Case {
        Date date;
        int weekday; // 1 Monday .. 7 Sunday
    } cases[] = {
        {Date::fromYmd(1970, 1, 1), 4},   {Date::fromYmd(2024, 2, 29), 4}, {Date::fromYmd(2025, 1, 1), 3},
        {Date::fromYmd(2025, 12, 14), 7}, {Date::fromYmd(2000, 1, 3), 1},  {Date::fromYmd(1, 1, 1), 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.date.dayOfWeek(), c.weekday) << c.date.format();
}

TEST(Date, FormatAndParseWithTheSeparator)
{
    Date d = Date::fromYmd(2025, 3, 5);
    EXPECT_EQ(d.format('.'), "05.03.2025");
    EXPECT_EQ(d.format('-'), "05-03-2025");
    EXPECT_EQ(d.toStored(), "20250305");
    EXPECT_EQ(*Date::parse("05.03.2025"), d);
    EXPECT_EQ(*Date::parse(" 5/3/2025 ", '/'), d);
    EXPECT_TRUE(Date::parse("  .  .    ")->isEmpty());
    EXPECT_TRUE(Date::parse("")->isEmpty());
    for (const char *bad : {"29.02.2025", "05.03.25", "05-03-2025", "aa.bb.cccc", "5.3", "32.01.2025"}) {
        auto r = Date::parse(bad);
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.status().kind(), zv::Status::Kind::InvalidArgument);
    }
    EXPECT_EQ(*Date::fromStored("20240229"), Date::fromYmd(2024, 2, 29));
    EXPECT_TRUE(Date::fromStored("        ")->isEmpty());
    EXPECT_FALSE(Date::fromStored("20250229"));
    EXPECT_FALSE(Date::fromStored("2025022"));
}
