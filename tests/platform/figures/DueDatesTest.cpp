// Due dates worked out by hand from the calendar: the day the act names,
// moved past Saturdays, Sundays and public holidays.
#include "platform/figures/DueDates.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::figures;

namespace {

TEST(DueDates, TaxesMovePastWeekendsAndHolidays)
{
    struct Case {
        const char *code;
        int year, month;
        int dueYear, dueMonth, dueDay;
        const char *why;
    };
    const Case cases[] = {
        {"VAT-8", 2024, 11, 2024, 12, 27, "25.12.2024 Christmas, 26th holiday: Friday the 27th"},
        {"PIT-5", 2019, 5, 2019, 6, 21, "20.06.2019 Corpus Christi: Friday the 21st"},
        {"PIT-5", 2016, 1, 2016, 2, 22, "20.02.2016 Saturday: Monday the 22nd"},
        {"VAT-7", 2025, 11, 2025, 12, 29, "25-26.12.2025 holidays, 27-28 weekend: Monday the 29th"},
        {"PIT-5L", 2025, 11, 2025, 12, 22, "20.12.2025 Saturday: Monday the 22nd"},
        {"PIT-5", 2025, 12, 2026, 1, 20, "20.01.2026 Tuesday stays"},
        {"VAT-7", 2016, 12, 2017, 1, 25, "25.01.2017 Wednesday stays"},
        {"PPE", 2022, 6, 2022, 7, 20, "20.07.2022 Wednesday stays"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(taxDueDate(c.code, c.year, c.month), Date::fromYmd(c.dueYear, c.dueMonth, c.dueDay));
    }
}

TEST(DueDates, ZusByPayerUpTo2021AndThe20thFrom2022)
{
    struct Case {
        int year, month;
        ZusPayer payer;
        int dueYear, dueMonth, dueDay;
        const char *why;
    };
    const auto own = ZusPayer::OwnContributionsOnly;
    const auto employer = ZusPayer::Employer;
    const Case cases[] = {
        {2016, 1, own, 2016, 2, 10, "owner for himself up to 2021: the 10th (Wednesday)"},
        {2016, 6, employer, 2016, 7, 15, "employer up to 2021: the 15th (Friday)"},
        {2021, 12, own, 2022, 1, 10, "December 2021 still by the old rule: 10.01.2022 Monday"},
        {2021, 12, employer, 2022, 1, 17, "15.01.2022 Saturday: Monday the 17th"},
        {2022, 1, own, 2022, 2, 21, "from January 2022 the 20th; 20.02.2022 Sunday: Monday the 21st"},
        {2022, 1, employer, 2022, 2, 21, "every payer without legal personality alike"},
        {2025, 6, own, 2025, 7, 21, "20.07.2025 Sunday: Monday the 21st"},
        {2026, 1, own, 2026, 2, 20, "20.02.2026 Friday stays"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(zusDueDate(c.year, c.month, c.payer), Date::fromYmd(c.dueYear, c.dueMonth, c.dueDay));
    }
}

} // namespace
