#include "platform/figures/DueDates.h"

#include "platform/figures/Holidays.h"

namespace zv::figures {
namespace {

// Day `day` of the month after month `month` of `year`, moved past days off.
Date dueInNextMonth(int year, int month, int day)
{
    const Date next = Date::fromYmd(year, month, 1).addMonths(1);
    return nextWorkingDay(Date::fromYmd(next.year(), next.month(), day));
}

bool isVat(std::string_view code)
{
    return code == "VAT-7" || code == "VAT-7K" || code == "VAT-8" || code == "VAT-9M";
}

} // namespace

Date zusDueDate(int year, int month, ZusPayer payer)
{
    int day = 20;
    if (year <= 2021)
        day = payer == ZusPayer::OwnContributionsOnly ? 10 : 15;
    return dueInNextMonth(year, month, day);
}

Date taxDueDate(std::string_view code, int year, int month)
{
    return dueInNextMonth(year, month, isVat(code) ? 25 : 20);
}

} // namespace zv::figures
