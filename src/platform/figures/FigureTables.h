// The published figures as tables, one table per kind and a row per period,
// each row with the act or notice it comes from (PublishedFigures.cpp). The
// functions of this library read them only through figureTables(), so that
// a test can put a changed copy in force and see which of its checks notice.
#pragma once

#include <array>
#include <span>

namespace zv::figures {

// Amounts and rates are decimal texts ("4806.00", "19.52"); an empty text
// where a figure does not apply. A row applies from its year (and month) to
// the next row's.

// One year of the contribution amounts.
struct ContributionYear {
    int year;
    const char *minimumWage;     // from 1 January
    const char *minimumWageJuly; // from 1 July (the same when unchanged)
    const char *forecastWage;    // forecast average wage: the usual social base is a share of it
    const char *healthFixedBase; // up to 2021: the fixed health base of every owner
    const char *q4AverageWage;   // from 2022: Q4 average wage of the year before, with profit payments
    const char *healthMinShare;  // from 2022: the share of the minimum wage the lowest health base is
    const char *linearLimit;     // from 2022: yearly limit of health contributions a linear taxpayer deducts
};

// Contribution rates in percent, and the shares the bases are of.
struct ContributionRates {
    int fromYear;
    const char *pension;
    const char *disability;
    const char *sickness;
    const char *labourFund;          // Labour Fund (with the Solidarity Fund from 2020)
    const char *health;              // scale, flat rate, tax card (every owner up to 2021)
    const char *healthLinear;        // from 2022: linear tax
    const char *healthOffTax;        // up to 2021: the part of the health base that comes off the tax
    const char *fullBaseShare;       // of the forecast average wage: the usual lowest social base
    const char *preferentialShare;   // of the minimum wage: the preferential base
    const char *settingsHealthShare; // from 2022: of the Q4 average wage, the health base the
                                     // contribution settings (WSPLAC) carry
};

// The accident-insurance rate of a payer of up to nine insured, in percent.
struct AccidentRate {
    int fromYear;
    int fromMonth;
    const char *rate;
};

// From 2022 a flat-rate owner's health base: a share of the Q4 average wage
// by the year's revenue; an empty limit: above the tier before.
struct FlatRateHealthTier {
    int fromYear;
    const char *revenueUpTo;
    const char *shareOfAverageWage;
};

// The income-tax scale an advance is computed with: the lower rate up to the
// threshold, the upper rate above it, less the yearly reducing amount.
struct TaxScale {
    int year;
    int fromMonth; // the first month whose advance takes this scale
    const char *threshold;
    const char *lowerRate; // percent
    const char *upperRate; // percent
    const char *reducingAmount;
    const char *source; // in Polish: the user reads it when a later year takes this scale
};

// The linear tax: its rate, and whether health contributions come off the
// income (from the June 2022 advance).
struct LinearTaxRule {
    int fromYear;
    int fromMonth;
    const char *rate;
    bool healthOffIncome;
};

// The middle-class relief of the tax scale, an amount off the income by the
// income from January: (income x riseRate % - riseLess) / divisor from
// `lower` to `middle`, (fallPlus - income x fallRate %) / divisor above
// `middle` up to `upper`; in the advances of `year` from `fromMonth` to
// `toMonth`.
struct MiddleClassRelief {
    int year;
    int fromMonth;
    int toMonth;
    const char *lower;
    const char *middle;
    const char *upper;
    const char *riseRate;
    const char *riseLess;
    const char *fallRate;
    const char *fallPlus;
    const char *divisor;
};

// The flat-rate tax rates of a year in percent, highest first; empty texts
// after the last.
constexpr int kMaxFlatRates = 10;
struct FlatRateList {
    int fromYear;
    std::array<const char *, kMaxFlatRates> rates;
};

// A day free from work on a fixed date, every year.
struct FixedHoliday {
    int month;
    int day;
};

// A day free from work on a fixed date from `fromYear` to `toYear` (0: no
// end).
struct DatedHoliday {
    int month;
    int day;
    int fromYear;
    int toYear;
};

// A day free from work that follows Easter Sunday.
struct EasterHoliday {
    int daysAfterEaster;
};

// The day of the next month a tax is due; the row with an empty code is
// every other tax's.
struct TaxDueDay {
    const char *code;
    int day;
};

// The day of the next month an owner's ZUS contributions are due, by payer.
struct ZusDueDay {
    int fromYear; // of the contributions' month
    int ownContributionsOnlyDay;
    int employerDay;
};

// When the flat-rate tax of December (and of the fourth quarter) is due:
// day `day` of month `month` of the next year (day 0: the month's last).
struct FlatRateDecemberDue {
    int fromYear;
    int month;
    int day;
};

// Every table, as the functions of this library read it.
struct FigureTables {
    std::span<const ContributionYear> contributionYears;
    std::span<const ContributionRates> contributionRates;
    std::span<const AccidentRate> accidentRates;
    std::span<const FlatRateHealthTier> flatRateHealthTiers;
    std::span<const TaxScale> taxScales;
    std::span<const LinearTaxRule> linearTax;
    std::span<const MiddleClassRelief> middleClassRelief;
    std::span<const FlatRateList> flatRates;
    std::span<const FixedHoliday> fixedHolidays;
    std::span<const DatedHoliday> datedHolidays;
    std::span<const EasterHoliday> easterHolidays;
    std::span<const TaxDueDay> taxDueDays;
    std::span<const ZusDueDay> zusDueDays;
    std::span<const FlatRateDecemberDue> flatRateDecemberDue;
};

// The tables as published (PublishedFigures.cpp).
const FigureTables &publishedFigureTables();

// The tables in force: the published ones, unless a test put others in force.
const FigureTables &figureTables();

// Puts `tables` in force until it ends (tests only; not thread-safe).
class ScopedFigureTables {
public:
    explicit ScopedFigureTables(const FigureTables &tables);
    ~ScopedFigureTables();
    ScopedFigureTables(const ScopedFigureTables &) = delete;
    ScopedFigureTables &operator=(const ScopedFigureTables &) = delete;

private:
    const FigureTables *m_previous;
};

} // namespace zv::figures
