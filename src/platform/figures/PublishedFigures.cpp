// Every figure the program ships, as published, with its source beside it.
// A figure is changed here and nowhere else; the tests of tests/platform/
// figures pin each value to its publication, and a check changes every value
// in turn to make sure one of them notices.
#include "platform/figures/FigureTables.h"

namespace zv::figures {
namespace {

// Contribution amounts, column by column:
// - minimum wage: the Council of Ministers' regulation on the minimum wage
//   for the year, published each September of the year before (2023 and
//   2024 with a second amount from 1 July);
// - forecast average wage: the amount of the budget act that the minister in
//   charge of social security announces each December for the year after
//   (obwieszczenie on the limit of the yearly pension base), taken up in
//   ZUS's yearly notice of the contribution bases (2016: 4055 zł, so
//   2433.00 zł);
// - health fixed base up to 2021: 75 % of the average wage in the enterprise
//   sector in the fourth quarter of the year before, with profit payments,
//   announced by the President of Statistics Poland (GUS) in January or
//   February (4139.42, 4280.80, 4404.17, 4739.91, 5071.41, 5368.00 and
//   5656.51 zł for the quarters of 2014 to 2020), and ZUS's notice of the base;
// - Q4 average wage from 2022: the same GUS announcement (6221.04 zł for
//   2021, ..., 8549.18 zł for 2024 and 9228.64 zł for 2025, announced
//   22 January 2026);
// - lowest health base: the health-care benefits act of 27 August 2004,
//   art. 81 sec. 2a and 2d (100 % of the minimum wage of 1 January; 75 % for
//   2025 only, by its amendment for that year);
// - linear limit: the income-tax act of 26 July 1991, art. 26 sec. 1 pt 2aa,
//   the amount announced each year by the Minister of Finance (8700 zł in
//   2022, then 10200, 11600, 12900 and 14100 zł).
constexpr ContributionYear kContributionYears[] = {
    {2015, "1750.00", "1750.00", "3959.00", "3104.57", "", "", ""},
    {2016, "1850.00", "1850.00", "4055.00", "3210.60", "", "", ""},
    {2017, "2000.00", "2000.00", "4263.00", "3303.13", "", "", ""},
    {2018, "2100.00", "2100.00", "4443.00", "3554.93", "", "", ""},
    {2019, "2250.00", "2250.00", "4765.00", "3803.56", "", "", ""},
    {2020, "2600.00", "2600.00", "5227.00", "4026.00", "", "", ""},
    {2021, "2800.00", "2800.00", "5259.00", "4242.38", "", "", ""},
    {2022, "3010.00", "3010.00", "5922.00", "", "6221.04", "1.00", "8700.00"},
    {2023, "3490.00", "3600.00", "6935.00", "", "6965.94", "1.00", "10200.00"},
    {2024, "4242.00", "4300.00", "7824.00", "", "7767.85", "1.00", "11600.00"},
    {2025, "4666.00", "4666.00", "8673.00", "", "8549.18", "0.75", "12900.00"},
    {2026, "4806.00", "4806.00", "9420.00", "", "9228.64", "1.00", "14100.00"},
};

// Rates: pension 19.52 %, disability 8 %, sickness 2.45 % (social-insurance
// act of 13 October 1998, art. 22 sec. 1); Labour Fund 2.45 % (act of
// 20 April 2004 on employment promotion, art. 104; from 2020 1.45 % with the
// Solidarity Fund's 1 %); health 9 % (health-care benefits act, art. 79
// sec. 1), 4.9 % for the linear tax from 2022 (the same, as amended by the
// act of 29 October 2021); up to 2021 7.75 % of the health base off the tax
// (income-tax act, art. 27b sec. 2). The usual lowest social base is 60 % of
// the forecast average wage (social-insurance act, art. 18 sec. 8), the
// preferential one 30 % of the minimum wage (art. 18a sec. 1). Up to 2021
// the fixed health base was 75 % of the Q4 average wage (health-care
// benefits act, art. 81 sec. 2 as then in force); the contribution settings
// of the years after carry a health base of the same share.
constexpr ContributionRates kContributionRates[] = {
    {2015, "19.52", "8.00", "2.45", "2.45", "9.00", "", "7.75", "0.60", "0.30", ""},
    {2022, "19.52", "8.00", "2.45", "2.45", "9.00", "4.90", "", "0.60", "0.30", "0.75"},
};

// Half the highest rate of the table of risk groups in force (accident-
// insurance act of 30 October 2002, art. 28 sec. 1): highest 3.86 % until
// 31 March 2015, 3.60 % from 1 April 2015, 3.33 % from 1 April 2018 (the
// Minister of Labour's regulations on the rates by risk group).
constexpr AccidentRate kAccidentRates[] = {
    {2015, 1, "1.93"},
    {2015, 4, "1.80"},
    {2018, 4, "1.67"},
};

// From 2022 the flat-rate health base: 60 % of the Q4 average wage for a
// yearly revenue up to 60 000 zł, 100 % up to 300 000 zł, 180 % above
// (health-care benefits act, art. 81 sec. 2h, as amended by the act of
// 29 October 2021).
constexpr FlatRateHealthTier kFlatRateHealthTiers[] = {
    {2022, "60000", "0.60"},
    {2022, "300000", "1.00"},
    {2022, "", "1.80"},
};

// The income-tax act of 26 July 1991, art. 27 sec. 1, as in force in each
// year; the reducing amount is the yearly one an owner's cumulative advance
// takes (art. 44 sec. 3). From the September 2019 advance, the first one
// computed after 1 October 2019, the year's rate is 17.75 % with 548.30 zł
// (act of 30 August 2019, art. 6 sec. 3); from the June 2022 advance the
// year's rate is 12 % with 3600 zł, taken cumulatively from January (act of
// 9 June 2022).
constexpr const char *kScaleAct2006 = "ustawa o podatku dochodowym od osób fizycznych, art. 27 ust. 1, w "
                                      "brzmieniu ustawy z dnia 16 listopada 2006 r.";
constexpr const char *kScaleAct2016 = "ustawa o podatku dochodowym od osób fizycznych, art. 27 ust. 1, w "
                                      "brzmieniu ustawy z dnia 29 listopada 2016 r.";
constexpr const char *kScaleAct2019 = "ustawa o podatku dochodowym od osób fizycznych, art. 27 ust. 1, w "
                                      "brzmieniu ustawy z dnia 30 sierpnia 2019 r.";
constexpr const char *kScaleAct2021 = "ustawa o podatku dochodowym od osób fizycznych, art. 27 ust. 1, w "
                                      "brzmieniu ustawy z dnia 29 października 2021 r.";
constexpr const char *kScaleAct2022 = "ustawa o podatku dochodowym od osób fizycznych, art. 27 ust. 1, w "
                                      "brzmieniu ustawy z dnia 9 czerwca 2022 r.";
constexpr TaxScale kTaxScales[] = {
    {2015, 1, "85528.00", "18.00", "32.00", "556.02", kScaleAct2006},
    {2016, 1, "85528.00", "18.00", "32.00", "556.02", kScaleAct2006},
    {2017, 1, "85528.00", "18.00", "32.00", "556.02", kScaleAct2016},
    {2018, 1, "85528.00", "18.00", "32.00", "556.02", kScaleAct2016},
    {2019, 1, "85528.00", "18.00", "32.00", "556.02", kScaleAct2016},
    {2019, 9, "85528.00", "17.75", "32.00", "548.30",
     "ustawa z dnia 30 sierpnia 2019 r., art. 6 ust. 3 (stawka i kwota na 2019 r.)"},
    {2020, 1, "85528.00", "17.00", "32.00", "525.12", kScaleAct2019},
    {2021, 1, "85528.00", "17.00", "32.00", "525.12", kScaleAct2019},
    {2022, 1, "120000.00", "17.00", "32.00", "5100.00", kScaleAct2021},
    {2022, 6, "120000.00", "12.00", "32.00", "3600.00", kScaleAct2022},
    {2023, 1, "120000.00", "12.00", "32.00", "3600.00", kScaleAct2022},
    {2024, 1, "120000.00", "12.00", "32.00", "3600.00", kScaleAct2022},
    {2025, 1, "120000.00", "12.00", "32.00", "3600.00", kScaleAct2022},
    {2026, 1, "120000.00", "12.00", "32.00", "3600.00", kScaleAct2022},
};

// The linear tax of 19 % (income-tax act, art. 30c sec. 1); from the June
// 2022 advance the health contributions paid come off the income up to the
// year's limit (act of 9 June 2022).
constexpr LinearTaxRule kLinearTax[] = {
    {2015, 1, "19.00", false},
    {2022, 6, "19.00", true},
};

// The middle-class relief (income-tax act, art. 26 sec. 1 pt 2aa and sec. 4a
// as worded by the act of 29 October 2021), repealed by the act of 9 June
// 2022 from the June advance on. An owner takes it in his advances by his
// income from January (the Ministry of Finance's explanations of the Polish
// Deal, wiecejwportfelach.gov.pl).
constexpr MiddleClassRelief kMiddleClassRelief[] = {
    {2022, 1, 5, "68412", "102588", "133692", "6.68", "4566", "7.35", "9829", "0.17"},
};

// The flat-rate act of 20 November 1998, art. 12 sec. 1: up to 2020 its
// text in force since 2003 (20, 17, 10, 8.5, 5.5 and 3 %); from 2021 as
// amended by the act of 28 November 2020 (17, 15, 12.5, 10, 8.5, 5.5, 3 and
// 2 %); from 2022 by the act of 29 October 2021 (14 and 12 % added).
constexpr FlatRateList kFlatRates[] = {
    {2015, {"20", "17", "10", "8.5", "5.5", "3", "", "", "", ""}},
    {2021, {"17", "15", "12.5", "10", "8.5", "5.5", "3", "2", "", ""}},
    {2022, {"17", "15", "14", "12.5", "12", "10", "8.5", "5.5", "3", "2"}},
};

// The act of 18 January 1951 on days free from work, art. 1, as amended:
// 6 January from 2011, 24 December from 2025 (act of 6 December 2024); the
// one-off 12 November 2018 (act of 15 November 2018).
constexpr FixedHoliday kFixedHolidays[] = {
    {1, 1}, {1, 6}, {5, 1}, {5, 3}, {8, 15}, {11, 1}, {11, 11}, {12, 25}, {12, 26},
};
constexpr DatedHoliday kDatedHolidays[] = {
    {12, 24, 2025, 0},
    {11, 12, 2018, 2018},
};

// The same act: Easter Sunday and Monday, Whit Sunday (the seventh Sunday
// after Easter) and Corpus Christi (the Thursday after the eighth week).
constexpr EasterHoliday kEasterHolidays[] = {{0}, {1}, {49}, {60}};

// VAT of the monthly and quarterly returns and of the special returns the
// 25th (VAT act of 11 March 2004, art. 99 and 103); every other tax the 20th
// (income-tax act, art. 44 sec. 6; flat-rate act, art. 21 sec. 1; the
// payer's advances, art. 38).
constexpr TaxDueDay kTaxDueDays[] = {
    {"VAT-7", 25}, {"VAT-7K", 25}, {"VAT-8", 25}, {"VAT-9M", 25}, {"", 20},
};

// The social-insurance act, art. 47 sec. 1: up to the contributions of
// December 2021 the 10th for a payer of his own contributions only, the 15th
// for a payer of others' as well; from January 2022 the 20th for every payer
// without legal personality (act of 29 October 2021).
constexpr ZusDueDay kZusDueDays[] = {
    {2015, 10, 15},
    {2022, 20, 20},
};

// The flat-rate tax of December (and of the fourth quarter) is paid by the
// day the year's return is due (flat-rate act, art. 21 sec. 1 and 1a): the
// return up to that of 2018 by 31 January, from that of 2019 by the end of
// February (art. 21 sec. 2 pt 2 as amended), so December 2019 was due on
// 2 March 2020. From December 2023 the 20th of January like every month
// (act of 9 June 2022; December 2022 still by the end of February 2023, its
// art. 30 sec. 1, as the Ministry of Finance's notice of 29 December 2022
// says).
constexpr FlatRateDecemberDue kFlatRateDecemberDue[] = {
    {2015, 1, 31},
    {2019, 2, 0},
    {2023, 1, 20},
};

const FigureTables kPublished = {
    kContributionYears, kContributionRates, kAccidentRates, kFlatRateHealthTiers, kTaxScales,
    kLinearTax,         kMiddleClassRelief, kFlatRates,     kFixedHolidays,       kDatedHolidays,
    kEasterHolidays,    kTaxDueDays,        kZusDueDays,    kFlatRateDecemberDue,
};

} // namespace

const FigureTables &publishedFigureTables()
{
    return kPublished;
}

} // namespace zv::figures
