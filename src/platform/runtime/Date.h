// Calendar date with an empty value (a blank date field, a date not yet
// set). Dates compare in calendar order; the empty date sorts before every
// real date. Years run from 1 to 9999.
#pragma once

#include "platform/runtime/Status.h"

#include <compare>
#include <string>
#include <string_view>

namespace zv {

class Date {
public:
    constexpr Date() = default; // the empty date
    // The date, or the empty date when y/m/d is no real day.
    static Date fromYmd(int year, int month, int day)
    {
        // Days 1..28 are in every month: only a month's end asks the calendar.
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
            (day > 28 && day > daysInMonth(year, month)))
            return Date();
        return Date(serialOf(year, month, day));
    }
    static bool isValid(int year, int month, int day);
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month); // 0 for a month outside 1..12
    static Date firstDayOfMonth(int year, int month);
    static Date lastDayOfMonth(int year, int month);
    // "YYYYMMDD" as stored in a table; eight blanks (or nothing) is the empty
    // date. A text that is no date is Corruption.
    static Result<Date> fromStored(std::string_view text);
    // Day, month and four-digit year joined by `separator` ("05.03.2025";
    // one-digit day and month allowed). A blank text, or one of blanks and
    // separators only, is the empty date; anything else that is no date is
    // InvalidArgument.
    static Result<Date> parse(std::string_view text, char separator = '.');

    // Days since 31.12.0000 of a real day of the years 1..9999: the years
    // counted from March (January and February belong to the year before),
    // so that a leap day ends its year; then the days of the whole years and
    // of the whole months as linear functions (C. Neri and L. Schneider's
    // Euclidean affine functions).
    static constexpr long serialOf(int year, int month, int day)
    {
        const unsigned fromMarch = month <= 2;
        const unsigned y = unsigned(year) - fromMarch, m = unsigned(month) + 12 * fromMarch;
        const unsigned centuries = y / 100;
        return long(1461 * y / 4 - centuries + centuries / 4 + (979 * m - 2919) / 32 + unsigned(day)) - 306;
    }

    bool isEmpty() const { return m_serial == 0; }
    int year() const; // 0 for the empty date, as month() and day()
    int month() const;
    int day() const;
    // The three at once (one calendar step instead of three).
    void toYmd(int &year, int &month, int &day) const;
    // 1 Monday .. 7 Sunday; 0 for the empty date.
    int dayOfWeek() const;

    // Arithmetic on the empty date gives the empty date. A result outside the
    // years 1..9999 is the empty date too.
    Date addDays(long days) const;
    // The same day n months later (or earlier), clamped to the last day of
    // the target month: 31.01 + 1 month is 28.02 or 29.02.
    Date addMonths(int months) const;
    Date firstDayOfMonth() const;
    Date lastDayOfMonth() const;
    // Days from `other` to this date; 0 when either is empty.
    long daysSince(const Date &other) const;

    // "dd.mm.yyyy" with the options' separator; the empty date shows the
    // separators between blanks: "  .  .    ".
    std::string format(char separator = '.') const;
    // "YYYYMMDD" as a table stores it; eight blanks for the empty date.
    std::string toStored() const;

    friend bool operator==(const Date &, const Date &) = default;
    friend std::strong_ordering operator<=>(const Date &a, const Date &b)
    {
        return a.m_serial <=> b.m_serial;
    }

private:
    explicit constexpr Date(long serial) : m_serial(serial) {}

    static Date fromSerial(long serial);

    long m_serial = 0; // days since 31.12.0000; 0 is the empty date
};

} // namespace zv
