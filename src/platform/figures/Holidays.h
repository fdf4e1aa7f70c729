// The statutory days free from work in Poland, by which due dates move.
#pragma once

#include "platform/runtime/Date.h"

namespace zv::figures {

// Easter Sunday of `year` (Gregorian calendar).
Date easterSunday(int year);

// True for a day the act on days free from work (18 January 1951, as
// amended) names: 1 and 6 January, Easter Sunday and Monday, 1 and 3 May,
// Whit Sunday, Corpus Christi, 15 August, 1 and 11 November, 24 December
// (from 2025), 25 and 26 December; also 12 November 2018 (act of
// 15 November 2018). Sundays are free anyway; this names the holidays only.
bool isPublicHoliday(const Date &day);

// True for a Saturday, a Sunday or a public holiday.
bool isDayOff(const Date &day);

// The day itself when it is a working day, else the next working day.
Date nextWorkingDay(const Date &day);

} // namespace zv::figures
