// The one clock the program reads the date and time from. Tests set it; the
// environment variable ZV_TODAY=YYYY-MM-DD fixes today's date for end-to-end
// runs of the whole program (the time of day keeps running).
#pragma once

#include "platform/os/Status.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zv::os {

struct LocalTime {
    std::chrono::year_month_day date;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    TimePoint now() const;
    // Local date and time of day of now(), with today() as the date.
    LocalTime localNow() const;
    std::chrono::year_month_day today() const;

    // Stops the clock at `when` (date and time follow from it).
    void setNow(TimePoint when);
    // Fixes only the date; the time of day keeps running.
    void setToday(std::chrono::year_month_day date);
    // Back to the system clock, then ZV_TODAY applied again if set.
    void reset();

    // Reads ZV_TODAY; an unset variable is fine, a malformed one is
    // InvalidArgument and leaves the clock unchanged.
    Status applyEnvironment();

private:
    std::optional<TimePoint> m_fixedNow;
    std::optional<std::chrono::year_month_day> m_fixedDate;
};

// The process's clock; it applies ZV_TODAY when first used.
Clock &processClock();
// The outcome of applying ZV_TODAY to the process clock, for start-up to report.
const Status &processClockEnvironmentStatus();

// "2024-02-29 13:05:09": a local time as written into files and records.
std::string timestampText(const LocalTime &time);

// "2024-02-29" -> the date; nullopt for anything else, impossible dates too.
std::optional<std::chrono::year_month_day> parseIsoDate(std::string_view text);

} // namespace zv::os
