// Income-tax advances of one owner by the published rules of each year
// (the scales and limits of platform/figures).
//
// The scale and the linear tax are cumulative: the advance of a period is
// the tax on the income from January to the period's last month less the
// advances of the periods before it, never below zero. The taxed income is
// rounded to whole złoty, and so is every advance.
//   scale   the year's scale in force for the period's last month (in 2019
//           and 2022 a later advance takes the new rate cumulatively from
//           January) less its yearly reducing amount; up to 2021 the
//           deductible part of the health contribution (7,75 % of its base)
//           comes off the tax; from 2022 health contributions are not
//           deducted; the advances of January to May 2022 take the
//           middle-class relief off the income.
//   linear  19 %; up to 2021 the deductible health part comes off the tax;
//           from the June 2022 advance the health contributions paid come
//           off the income up to the year's limit.
// The flat-rate tax is not cumulative: each rate's revenue of the period
// times the rate; the social contributions paid come off the revenue (from
// the highest rate down), from 2022 with half of the health contributions
// paid; up to 2021 the deductible health part comes off the tax.
// Social contributions paid come off the income of the scale and the linear
// tax as well. A year before the figures' first year has no rules here: no
// advance. A year after their last one takes the last published rules.
#pragma once

#include "platform/runtime/Decimal.h"

#include <array>
#include <optional>
#include <vector>

namespace zv {

constexpr int kPierwszyRokZaliczek = 2015;

// One month of an owner's figures, his share already applied.
struct MiesiacPodatnika {
    Decimal przychod;
    Decimal koszty;
    Decimal spoleczne;          // social contributions deducted in the month
    Decimal zdrowotna;          // health contributions paid in the month
    Decimal zdrowotnaOdliczana; // up to 2021: their deductible part
    // Flat rate: the revenue of each rate, {rate in percent, revenue}.
    std::vector<std::pair<Decimal, Decimal>> przychodWgStawek;
};

using RokPodatnika = std::array<MiesiacPodatnika, 12>;

// A tax scale as numbers: the lower rate (percent) up to the threshold, the
// upper rate above it, less the yearly reducing amount.
struct Skala {
    Decimal prog, stawkaNizsza, stawkaWyzsza, kwotaZmniejszajaca;
};

// The advance for the period ending with `miesiac` (1..12); quarterly, only
// the last month of a quarter has one (0 in the others). Nothing for a year
// without rules. A year after the published scales takes `skalaRoku`, the
// scale of the year's record, when it has one (the user may have corrected
// the carried-forward scale there); otherwise the last published scale.
std::optional<Decimal> zaliczkaSkala(int rok, const RokPodatnika &miesiace, int miesiac, bool kwartalnie,
                                     const std::optional<Skala> &skalaRoku = std::nullopt);
std::optional<Decimal> zaliczkaLiniowy(int rok, const RokPodatnika &miesiace, int miesiac, bool kwartalnie);
// The flat-rate tax of the months given (one month, or a quarter's three).
std::optional<Decimal> podatekRyczaltowy(int rok, const std::vector<MiesiacPodatnika> &okres);

// The income the scale or the linear tax is taken from, January to `miesiac`:
// revenue less costs less the deducted contributions, rounded to whole złoty.
// In the advances of January to May 2022 the scale's income also loses the
// middle-class relief, reckoned from the income from January before the
// social contributions (social contributions posted to the book as costs
// then lower it too).
Decimal podstawaNarastajaco(int rok, const RokPodatnika &miesiace, int miesiac, bool liniowy);

} // namespace zv
