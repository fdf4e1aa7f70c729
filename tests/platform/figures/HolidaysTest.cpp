// Public holidays against the calendar: the movable feasts from the
// published Easter dates, and the days the act added or took up later.
#include "platform/figures/Holidays.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::figures;

namespace {

TEST(Holidays, EasterFallsOnThePublishedSunday)
{
    struct Case {
        int year, month, day;
    };
    // Easter Sunday as the church calendars publish it.
    const Case cases[] = {{2015, 4, 5},  {2016, 3, 27}, {2019, 4, 21},
                          {2022, 4, 17}, {2025, 4, 20}, {2026, 4, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(easterSunday(c.year), Date::fromYmd(c.year, c.month, c.day));
    }
}

TEST(Holidays, StatutoryDaysOffAndOrdinaryDays)
{
    struct Case {
        int year, month, day;
        bool holiday;
        const char *why;
    };
    const Case cases[] = {
        {2016, 3, 28, true, "Easter Monday 2016"},
        {2019, 6, 20, true, "Corpus Christi 2019: Easter 21 April + 60 days"},
        {2026, 6, 4, true, "Corpus Christi 2026: Easter 5 April + 60 days"},
        {2022, 6, 5, true, "Whit Sunday 2022: Easter 17 April + 49 days"},
        {2024, 12, 25, true, "Christmas Day"},
        {2024, 12, 26, true, "the second day of Christmas"},
        {2024, 12, 24, false, "Christmas Eve before 2025 is a working day"},
        {2025, 12, 24, true, "Christmas Eve from 2025 (act of 6 December 2024)"},
        {2018, 11, 12, true, "the one-off day of 12 November 2018"},
        {2019, 11, 12, false, "12 November in another year"},
        {2016, 1, 6, true, "Epiphany"},
        {2022, 5, 3, true, "Constitution Day"},
        {2025, 8, 15, true, "Assumption"},
        {2025, 11, 11, true, "Independence Day"},
        {2026, 1, 20, false, "an ordinary Tuesday"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(isPublicHoliday(Date::fromYmd(c.year, c.month, c.day)), c.holiday);
    }
}

TEST(Holidays, NextWorkingDaySkipsWeekendsAndHolidaysTogether)
{
    // 25.12.2025 Thursday, 26 Friday, 27 Saturday, 28 Sunday: Monday the 29th.
    EXPECT_EQ(nextWorkingDay(Date::fromYmd(2025, 12, 25)), Date::fromYmd(2025, 12, 29));
    // 2.5.2026 Saturday, 3 Sunday and Constitution Day: Monday the 4th.
    EXPECT_EQ(nextWorkingDay(Date::fromYmd(2026, 5, 2)), Date::fromYmd(2026, 5, 4));
    // A working day stays.
    EXPECT_EQ(nextWorkingDay(Date::fromYmd(2026, 1, 20)), Date::fromYmd(2026, 1, 20));
}

} // namespace
