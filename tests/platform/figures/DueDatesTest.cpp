// Due dates worked out by hand from the acts and the calendar: the day the
// act names, moved past Saturdays, Sundays and public holidays.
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
    // VAT act art. 99 and 103: the 25th; every other tax the 20th.
    const Case cases[] = {
        {"VAT-8", 2024, 11, 2024, 12, 27, "25.12.2024 Christmas, 26th holiday: Friday the 27th"},
        {"VAT-7", 2016, 12, 2017, 1, 25, "25.01.2017 Wednesday stays"},
        {"VAT-7K", 2026, 3, 2026, 4, 27, "25.04.2026 Saturday: Monday the 27th"},
        {"VAT-7K", 2025, 3, 2025, 4, 25, "25.04.2025 Friday stays"},
        {"VAT-8", 2026, 1, 2026, 2, 25, "25.02.2026 Wednesday stays"},
        {"VAT-9M", 2026, 4, 2026, 5, 25, "25.05.2026 Monday stays"},
        {"VAT-7", 2025, 11, 2025, 12, 29, "25-26.12.2025 holidays, 27-28 weekend: Monday the 29th"},
        {"PIT-5", 2019, 5, 2019, 6, 21, "20.06.2019 Corpus Christi: Friday the 21st"},
        {"PIT-5", 2016, 1, 2016, 2, 22, "20.02.2016 Saturday: Monday the 22nd"},
        {"PIT-5L", 2025, 11, 2025, 12, 22, "20.12.2025 Saturday: Monday the 22nd"},
        {"PIT-5", 2025, 12, 2026, 1, 20, "20.01.2026 Tuesday stays"},
        {"PPE", 2022, 6, 2022, 7, 20, "20.07.2022 Wednesday stays"},
        {"PIT-4", 2026, 4, 2026, 5, 20, "20.05.2026 Wednesday stays"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(taxDueDate(c.code, c.year, c.month), Date::fromYmd(c.dueYear, c.dueMonth, c.dueDay));
    }
}

TEST(DueDates, FlatRateTaxOfDecemberEveryYear)
{
    struct Case {
        int year;
        int dueYear, dueMonth, dueDay;
        const char *why;
    };
    // Flat-rate act art. 21 sec. 1 and 1a: December (and the fourth
    // quarter) with the year's return, by 31 January up to the return of
    // 2018, by the end of February from that of 2019 (art. 21 sec. 2 pt 2);
    // from December 2023 the 20th of January (act of 9 June 2022; December
    // 2022 still by 28 February 2023, its art. 30 sec. 1, the Ministry of
    // Finance's notice of 29 December 2022).
    const Case cases[] = {
        {2015, 2016, 2, 1, "31.01.2016 Sunday: Monday 1 February"},
        {2016, 2017, 1, 31, "31.01.2017 Tuesday"},
        {2017, 2018, 1, 31, "31.01.2018 Wednesday"},
        {2018, 2019, 1, 31, "31.01.2019 Thursday"},
        {2019, 2020, 3, 2, "29.02.2020 Saturday: Monday 2 March"},
        {2020, 2021, 3, 1, "28.02.2021 Sunday: Monday 1 March"},
        {2021, 2022, 2, 28, "28.02.2022 Monday"},
        {2022, 2023, 2, 28, "28.02.2023 Tuesday"},
        {2023, 2024, 1, 22, "20.01.2024 Saturday: Monday the 22nd"},
        {2024, 2025, 1, 20, "20.01.2025 Monday"},
        {2025, 2026, 1, 20, "20.01.2026 Tuesday"},
        {2026, 2027, 1, 20, "20.01.2027 Wednesday"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(taxDueDate("PPE", c.year, 12), Date::fromYmd(c.dueYear, c.dueMonth, c.dueDay));
        EXPECT_EQ(flatRateDecemberDueDate(c.year), Date::fromYmd(c.dueYear, c.dueMonth, c.dueDay));
    }
    // November keeps the 20th: 20.12.2022 Tuesday; the income tax's
    // December advance too: 20.01.2023 Friday.
    EXPECT_EQ(taxDueDate("PPE", 2022, 11), Date::fromYmd(2022, 12, 20));
    EXPECT_EQ(taxDueDate("PIT-5", 2022, 12), Date::fromYmd(2023, 1, 20));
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
    // Social-insurance act art. 47 sec. 1.
    const Case cases[] = {
        {2015, 1, own, 2015, 2, 10, "owner for himself: the 10th (Tuesday)"},
        {2015, 1, employer, 2015, 2, 16, "employer: 15.02.2015 Sunday, Monday the 16th"},
        {2016, 6, employer, 2016, 7, 15, "employer up to 2021: the 15th (Friday)"},
        {2021, 6, own, 2021, 7, 12, "10.07.2021 Saturday: Monday the 12th"},
        {2021, 6, employer, 2021, 7, 15, "15.07.2021 Thursday"},
        {2021, 12, own, 2022, 1, 10, "December 2021 still by the old rule: 10.01.2022 Monday"},
        {2021, 12, employer, 2022, 1, 17, "15.01.2022 Saturday: Monday the 17th"},
        {2022, 1, own, 2022, 2, 21, "from January 2022 the 20th; 20.02.2022 Sunday: Monday the 21st"},
        {2022, 1, employer, 2022, 2, 21, "every payer without legal personality alike"},
        {2025, 6, own, 2025, 7, 21, "20.07.2025 Sunday: Monday the 21st"},
        {2026, 1, own, 2026, 2, 20, "20.02.2026 Friday stays"},
        {2024, 2, employer, 2024, 3, 20, "20.03.2024 Wednesday stays"},
        {2027, 1, own, 2027, 2, 22, "20.02.2027 Saturday: Monday the 22nd"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(zusDueDate(c.year, c.month, c.payer), Date::fromYmd(c.dueYear, c.dueMonth, c.dueDay));
    }
}

} // namespace
