#include "platform/figures/Holidays.h"

#include "platform/figures/FigureTables.h"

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
    for (const FixedHoliday &f : figureTables().fixedHolidays)
        if (f.month == month && f.day == day)
            return true;
    for (const DatedHoliday &f : figureTables().datedHolidays)
        if (f.month == month && f.day == day && year >= f.fromYear && (f.toYear == 0 || year <= f.toYear))
            return true;
    return false;
}

bool isMovableHoliday(const Date &day)
{
    const Date easter = easterSunday(day.year());
    for (const EasterHoliday &h : figureTables().easterHolidays)
        if (day == easter.addDays(h.daysAfterEaster))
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
