// Public holidays against the act on days free from work (18 January 1951,
// as amended) and the published Easter dates: every day free from work of
// every year 2015-2026 written out, and no other.
#include "platform/figures/Holidays.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

using namespace zv;
using namespace zv::figures;

namespace {

TEST(Holidays, EasterFallsOnThePublishedSunday)
{
    struct Case {
        int year, month, day;
    };
    // Easter Sunday as the church calendars publish it.
    const Case cases[] = {{2015, 4, 5},  {2016, 3, 27}, {2017, 4, 16}, {2018, 4, 1},
                          {2019, 4, 21}, {2020, 4, 12}, {2021, 4, 4},  {2022, 4, 17},
                          {2023, 4, 9},  {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(easterSunday(c.year), Date::fromYmd(c.year, c.month, c.day));
    }
}

// Every holiday of a year as "dd.mm": 1 and 6 January, Easter Sunday and
// Monday, 1 and 3 May, Whit Sunday, Corpus Christi, 15 August, 1 and
// 11 November, 25 and 26 December; 12 November 2018 (act of 15 November
// 2018); 24 December from 2025 (act of 6 December 2024). The movable days
// from the calendar: Easter, Easter Monday, Whit Sunday, Corpus Christi.
struct Year {
    int year;
    const char *easter, *easterMonday, *whitSunday, *corpusChristi;
};
const Year kYears[] = {
    {2015, "05.04", "06.04", "24.05", "04.06"}, {2016, "27.03", "28.03", "15.05", "26.05"},
    {2017, "16.04", "17.04", "04.06", "15.06"}, {2018, "01.04", "02.04", "20.05", "31.05"},
    {2019, "21.04", "22.04", "09.06", "20.06"}, {2020, "12.04", "13.04", "31.05", "11.06"},
    {2021, "04.04", "05.04", "23.05", "03.06"}, {2022, "17.04", "18.04", "05.06", "16.06"},
    {2023, "09.04", "10.04", "28.05", "08.06"}, {2024, "31.03", "01.04", "19.05", "30.05"},
    {2025, "20.04", "21.04", "08.06", "19.06"}, {2026, "05.04", "06.04", "24.05", "04.06"},
};

std::string dayMonth(const Date &d)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d.%02d", d.day(), d.month());
    return text;
}

TEST(Holidays, EveryDayFreeFromWorkOfEveryYearAndNoOther)
{
    for (const Year &y : kYears) {
        SCOPED_TRACE(y.year);
        std::set<std::string> expected = {"01.01",        "06.01",      "01.05",        "03.05", "15.08",
                                          "01.11",        "11.11",      "25.12",        "26.12", y.easter,
                                          y.easterMonday, y.whitSunday, y.corpusChristi};
        if (y.year == 2018)
            expected.insert("12.11");
        if (y.year >= 2025)
            expected.insert("24.12");
        std::set<std::string> found;
        for (Date day = Date::fromYmd(y.year, 1, 1); day.year() == y.year; day = day.addDays(1))
            if (isPublicHoliday(day))
                found.insert(dayMonth(day));
        EXPECT_EQ(found, expected);
    }
    // 24 December is free from 2025 on, with no end.
    EXPECT_TRUE(isPublicHoliday(Date::fromYmd(2040, 12, 24)));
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
