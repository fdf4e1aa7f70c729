// The yearly amounts and rates of an owner's social (ZUS) and health
// contributions, from the published figures (platform/figures). Every
// amount of a year that changed in the middle of the year is given from the
// month it applies. A year after the last published one carries its figures
// forward; what the year's WSPLAC row of the month holds (the preferential
// base PODSTAWA_P, the Q4 average wage SWP, the accident rate WYPADKOWE)
// replaces them, so the user corrects the carried figures there.
#pragma once

#include "platform/figures/ContributionFigures.h"
#include "platform/runtime/Decimal.h"

#include <optional>
#include <string>

namespace zv::zus {

// Rates in percent.
struct StawkiSpoleczne {
    Decimal emerytalna;   // pension
    Decimal rentowa;      // disability
    Decimal chorobowa;    // sickness (optional for owners)
    Decimal wypadkowa;    // accident (the default rate of a small payer)
    Decimal funduszPracy; // Labour Fund with the Solidarity Fund
};

// What one month of a year uses.
struct ParametryMiesiaca {
    StawkiSpoleczne stawki;
    Decimal minimalneWynagrodzenie; // minimum wage
    Decimal podstawaPelna;          // 60 % of the forecast average wage: the usual lowest base
    Decimal podstawaPreferencyjna;  // 30 % of the minimum wage
    int rokWskaznikow = 0;          // the year whose published figures these are
};

// The health contribution's parameters of one month (up to 2021 a fixed
// base; from 2022 by tax form).
struct ParametryZdrowotne {
    Decimal stawka;                  // 9 % (scale, flat rate, tax card; all forms up to 2021)
    Decimal stawkaLiniowa;           // 4.9 % (linear tax, from 2022)
    Decimal podstawaStala;           // up to 2021: the fixed base
    Decimal stawkaOdliczana;         // up to 2021: the part deducted from the tax (7.75 %)
    Decimal podstawaMinimalna;       // from 2022: the lowest base (scale, linear)
    Decimal przecietneWynagrodzenie; // from 2022: Q4 average wage, for the flat-rate bases
    Decimal podstawaKarty;           // from 2022: the tax-card base
    int rokWskaznikow = 0;           // the year whose published figures these are
};

// The first and the last year with published figures.
constexpr int kPierwszyRok = figures::kFirstContributionYear;
constexpr int kOstatniRok = figures::kLastContributionYear;

// Parameters of month `month` of `year`; nothing for a year before the
// published figures.
std::optional<ParametryMiesiaca> parametry(int year, int month);
// The health parameters that apply to month `month` of `year`. From 2023 the
// lowest base of the scale and the linear tax runs from February to
// January, so January takes the previous year's; the flat-rate and the
// tax-card bases follow the calendar year.
std::optional<ParametryZdrowotne> parametryZdrowotne(int year, int month);

// A contribution: base times rate in percent, rounded to the grosz (half up).
Decimal skladka(const Decimal &base, const Decimal &ratePercent);

// For a year whose figures are carried forward, what the user is told where
// they are used; empty for a year with its own published figures.
std::string uwagaOWskaznikach(int year);

} // namespace zv::zus
