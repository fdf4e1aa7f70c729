#include "platform/runtime/Date.h"

namespace zv {

namespace {

// The proleptic Gregorian date of a day counted from 1970-01-01
// (H. Hinnant's civil calendar algorithms).
void civilFromDays(long z, int &y, int &m, int &d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// Serial 1 is 01.01.0001; serials less kBias count from 1970-01-01.
static_assert(Date::serialOf(1, 1, 1) == 1 && Date::serialOf(1, 3, 1) == 60 &&
              Date::serialOf(5, 1, 1) == 1462);
constexpr long kBias = Date::serialOf(1970, 1, 1);
constexpr long kLastSerial = Date::serialOf(9999, 12, 31);

bool allDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

int toInt(std::string_view s)
{
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

void appendNumber(std::string &out, int value, int width)
{
    std::string digits = std::to_string(value);
    if (int(digits.size()) < width)
        out.append(width - digits.size(), '0');
    out += digits;
}

} // namespace

bool Date::isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Date::daysInMonth(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool Date::isValid(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= daysInMonth(year, month);
}

Date Date::fromSerial(long serial)
{
    return serial >= 1 && serial <= kLastSerial ? Date(serial) : Date();
}

Date Date::firstDayOfMonth(int year, int month)
{
    return fromYmd(year, month, 1);
}

Date Date::lastDayOfMonth(int year, int month)
{
    return fromYmd(year, month, daysInMonth(year, month));
}

Result<Date> Date::fromStored(std::string_view text)
{
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return Date();
    if (text.size() != 8 || !allDigits(text))
        return Status::corruption("'" + std::string(text) + "' is no stored date");
    Date d = fromYmd(toInt(text.substr(0, 4)), toInt(text.substr(4, 2)), toInt(text.substr(6, 2)));
    if (d.isEmpty())
        return Status::corruption("'" + std::string(text) + "' is no stored date");
    return d;
}

Result<Date> Date::parse(std::string_view text, char separator)
{
    if (text.find_first_not_of(std::string{' ', separator}) == std::string_view::npos)
        return Date();
    auto bad = [&] { return Status::invalidArgument("'" + std::string(text) + "' is no date"); };
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    std::string_view s = text.substr(b, e - b + 1);
    size_t p1 = s.find(separator);
    size_t p2 = p1 == std::string_view::npos ? p1 : s.find(separator, p1 + 1);
    if (p2 == std::string_view::npos)
        return bad();
    std::string_view d = s.substr(0, p1), m = s.substr(p1 + 1, p2 - p1 - 1), y = s.substr(p2 + 1);
    if (!allDigits(d) || !allDigits(m) || !allDigits(y) || d.size() > 2 || m.size() > 2 || y.size() != 4)
        return bad();
    Date date = fromYmd(toInt(y), toInt(m), toInt(d));
    if (date.isEmpty())
        return bad();
    return date;
}

int Date::year() const
{
    if (isEmpty())
        return 0;
    int y, m, d;
    civilFromDays(m_serial - kBias, y, m, d);
    return y;
}

int Date::month() const
{
    if (isEmpty())
        return 0;
    int y, m, d;
    civilFromDays(m_serial - kBias, y, m, d);
    return m;
}

int Date::day() const
{
    if (isEmpty())
        return 0;
    int y, m, d;
    civilFromDays(m_serial - kBias, y, m, d);
    return d;
}

void Date::toYmd(int &year, int &month, int &day) const
{
    if (isEmpty()) {
        year = month = day = 0;
        return;
    }
    civilFromDays(m_serial - kBias, year, month, day);
}

int Date::dayOfWeek() const
{
    if (isEmpty())
        return 0;
    // 1970-01-01 was a Thursday (4).
    long days = m_serial - kBias;
    long w = ((days % 7) + 7 + 3) % 7; // 0 Monday
    return int(w) + 1;
}

Date Date::addDays(long days) const
{
    return isEmpty() ? Date() : fromSerial(m_serial + days);
}

Date Date::addMonths(int months) const
{
    if (isEmpty())
        return Date();
    int y, m, d;
    civilFromDays(m_serial - kBias, y, m, d);
    long index = long(y) * 12 + (m - 1) + months;
    if (index < 12 || index > 9999L * 12 + 11)
        return Date();
    int ny = int(index / 12), nm = int(index % 12) + 1;
    return fromYmd(ny, nm, std::min(d, daysInMonth(ny, nm)));
}

Date Date::firstDayOfMonth() const
{
    return isEmpty() ? Date() : firstDayOfMonth(year(), month());
}

Date Date::lastDayOfMonth() const
{
    return isEmpty() ? Date() : lastDayOfMonth(year(), month());
}

long Date::daysSince(const Date &other) const
{
    if (isEmpty() || other.isEmpty())
        return 0;
    return m_serial - other.m_serial;
}

std::string Date::format(char separator) const
{
    std::string out;
    if (isEmpty())
        return std::string("  ") + separator + "  " + separator + "    ";
    int y, m, d;
    civilFromDays(m_serial - kBias, y, m, d);
    appendNumber(out, d, 2);
    out += separator;
    appendNumber(out, m, 2);
    out += separator;
    appendNumber(out, y, 4);
    return out;
}

std::string Date::toStored() const
{
    if (isEmpty())
        return std::string(8, ' ');
    int y, m, d;
    civilFromDays(m_serial - kBias, y, m, d);
    std::string out;
    appendNumber(out, y, 4);
    appendNumber(out, m, 2);
    appendNumber(out, d, 2);
    return out;
}

} // namespace zv
