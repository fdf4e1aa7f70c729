#include "platform/os/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace zv::os {

namespace {

struct tm toLocal(Clock::TimePoint when)
{
    const time_t t = std::chrono::system_clock::to_time_t(when);
    struct tm local {};
    ::localtime_r(&t, &local);
    return local;
}

Status g_environmentStatus;

} // namespace

Clock::TimePoint Clock::now() const
{
    return m_fixedNow ? *m_fixedNow : std::chrono::system_clock::now();
}

LocalTime Clock::localNow() const
{
    const struct tm local = toLocal(now());
    LocalTime out;
    out.date = today();
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    return out;
}

std::chrono::year_month_day Clock::today() const
{
    if (m_fixedDate)
        return *m_fixedDate;
    const struct tm local = toLocal(now());
    return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                       std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                       std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

void Clock::setNow(TimePoint when)
{
    m_fixedNow = when;
    m_fixedDate.reset();
}

void Clock::setToday(std::chrono::year_month_day date)
{
    m_fixedDate = date;
}

void Clock::reset()
{
    m_fixedNow.reset();
    m_fixedDate.reset();
    // The setting is read again; the process clock keeps what the reading
    // gave for the start to tell, as it keeps the first reading's.
    Status applied = applyEnvironment();
    if (this == &processClock())
        g_environmentStatus = std::move(applied);
}

Status Clock::applyEnvironment()
{
    const char *value = std::getenv("ZV_TODAY");
    if (!value || !*value)
        return Status::ok();
    const auto date = parseIsoDate(value);
    if (!date)
        return Status::invalidArgument(std::string("ZV_TODAY: expected a date as YYYY-MM-DD, got \"") +
                                       value + "\"");
    m_fixedDate = *date;
    return Status::ok();
}

Clock &processClock()
{
    static Clock clock;
    static std::once_flag once;
    std::call_once(once, [] { g_environmentStatus = clock.applyEnvironment(); });
    return clock;
}

const Status &processClockEnvironmentStatus()
{
    processClock(); // reads the setting once
    return g_environmentStatus;
}

std::optional<std::chrono::year_month_day> parseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    auto number = [&](size_t from, size_t count) -> int {
        int n = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                           std::chrono::day{static_cast<unsigned>(d)}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

std::string timestampText(const LocalTime &time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(time.date.year()),
                  static_cast<unsigned>(time.date.month()), static_cast<unsigned>(time.date.day()), time.hour,
                  time.minute, time.second);
    return text;
}

} // namespace zv::os
