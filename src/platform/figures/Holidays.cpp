#include "platform/figures/Holidays.h"

namespace zv::figures {

Date easterSunday(int year)
{
    // The anonymous Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return Date::fromYmd(year, month, day);
}

namespace {

bool isFixedHoliday(int year, int month, int day)
{
    struct MonthDay {
        int month, day;
    };
    static constexpr MonthDay kFixed[] = {{1, 1},  {1, 6},   {5, 1},   {5, 3},  {8, 15},
                                          {11, 1}, {11, 11}, {12, 25}, {12, 26}};
    for (const MonthDay &f : kFixed)
        if (f.month == month && f.day == day)
            return true;
    // Christmas Eve is free from 2025 (act of 6 December 2024).
    if (month == 12 && day == 24 && year >= 2025)
        return true;
    // A one-off day free from work (act of 15 November 2018).
    return year == 2018 && month == 11 && day == 12;
}

bool isMovableHoliday(const Date &day)
{
    const Date easter = easterSunday(day.year());
    // Easter Sunday, Easter Monday, Whit Sunday (49 days on), Corpus Christi (60 days on).
    for (long offset : {0L, 1L, 49L, 60L})
        if (day == easter.addDays(offset))
            return true;
    return false;
}

} // namespace

bool isPublicHoliday(const Date &day)
{
    if (day.isEmpty())
        return false;
    return isFixedHoliday(day.year(), day.month(), day.day()) || isMovableHoliday(day);
}

bool isDayOff(const Date &day)
{
    return day.dayOfWeek() >= 6 || isPublicHoliday(day);
}

Date nextWorkingDay(const Date &day)
{
    Date d = day;
    while (!d.isEmpty() && isDayOff(d))
        d = d.addDays(1);
    return d;
}

} // namespace zv::figures
