// Fixes the date the program reads as today (the os layer's process clock,
// the time of day keeps running) for as long as the object lives.
#pragma once

#include "platform/os/Clock.h"
#include "platform/runtime/Date.h"

#include <chrono>

namespace zv::testing {

class FixedToday {
public:
    explicit FixedToday(const Date &date)
    {
        os::processClock().setToday(std::chrono::year_month_day{
            std::chrono::year(date.year()), std::chrono::month(static_cast<unsigned>(date.month())),
            std::chrono::day(static_cast<unsigned>(date.day()))});
    }
    ~FixedToday() { os::processClock().reset(); }
    FixedToday(const FixedToday &) = delete;
    FixedToday &operator=(const FixedToday &) = delete;
};

} // namespace zv::testing
