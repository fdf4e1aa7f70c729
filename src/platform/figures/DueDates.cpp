#include "platform/figures/DueDates.h"

#include "platform/figures/FigureTables.h"
#include "platform/figures/Holidays.h"

namespace zv::figures {
namespace {

// Day `day` of the month after month `month` of `year`, moved past days off.
Date dueInNextMonth(int year, int month, int day)
{
    const Date next = Date::fromYmd(year, month, 1).addMonths(1);
    return nextWorkingDay(Date::fromYmd(next.year(), next.month(), day));
}

int taxDueDay(std::string_view code)
{
    int day = 0;
    for (const TaxDueDay &d : figureTables().taxDueDays) {
        if (code == d.code)
            return d.day;
        if (!*d.code)
            day = d.day;
    }
    return day;
}

} // namespace

Date zusDueDate(int year, int month, ZusPayer payer)
{
    int day = 0;
    for (const ZusDueDay &d : figureTables().zusDueDays)
        if (d.fromYear <= year)
            day = payer == ZusPayer::OwnContributionsOnly ? d.ownContributionsOnlyDay : d.employerDay;
    return dueInNextMonth(year, month, day);
}

Date taxDueDate(std::string_view code, int year, int month)
{
    if (code == "PPE" && month == 12)
        return flatRateDecemberDueDate(year);
    return dueInNextMonth(year, month, taxDueDay(code));
}

Date flatRateDecemberDueDate(int year)
{
    const FlatRateDecemberDue *rule = nullptr;
    for (const FlatRateDecemberDue &d : figureTables().flatRateDecemberDue)
        if (d.fromYear <= year)
            rule = &d;
    if (!rule)
        return dueInNextMonth(year, 12, taxDueDay("PPE"));
    const int day = rule->day ? rule->day : Date::daysInMonth(year + 1, rule->month);
    return nextWorkingDay(Date::fromYmd(year + 1, rule->month, day));
}

} // namespace zv::figures
