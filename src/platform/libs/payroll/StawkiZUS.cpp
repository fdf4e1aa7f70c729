#include "platform/libs/payroll/StawkiZUS.h"

#include "platform/figures/ContributionFigures.h"

namespace zv::zus {
namespace {

Decimal d(const char *text)
{
    return *Decimal::parse(text);
}

} // namespace

Decimal skladka(const Decimal &base, const Decimal &ratePercent)
{
    return (base * ratePercent / Decimal(100)).rounded(2);
}

std::optional<ParametryMiesiaca> parametry(int year, int month)
{
    const auto wage = figures::minimumWage(year, month);
    const auto full = figures::fullSocialBase(year);
    const auto preferential = figures::preferentialSocialBase(year, month);
    if (!wage || !full || !preferential)
        return std::nullopt;
    // The rates of the social-insurance act of 13 October 1998 (art. 22) and
    // the Labour Fund with the Solidarity Fund (2.45 % together).
    ParametryMiesiaca p;
    p.stawki.emerytalna = d("19.52");
    p.stawki.rentowa = d("8.00");
    p.stawki.chorobowa = d("2.45");
    p.stawki.wypadkowa = figures::accidentRate(year, month);
    p.stawki.funduszPracy = d("2.45");
    p.minimalneWynagrodzenie = *wage;
    p.podstawaPelna = *full;
    p.podstawaPreferencyjna = *preferential;
    return p;
}

std::optional<ParametryZdrowotne> parametryZdrowotne(int year, int month)
{
    if (month < 1 || month > 12 || !figures::contributionYear(year))
        return std::nullopt;
    ParametryZdrowotne p;
    p.stawka = d("9.00");
    if (const auto fixed = figures::healthFixedBase(year)) {
        p.podstawaStala = *fixed;
        p.stawkaOdliczana = d("7.75");
        return p;
    }
    const auto minimum = figures::healthMinimumBase(year, month);
    const auto average = figures::flatRateAverageWage(year);
    const auto card = figures::taxCardHealthBase(year);
    if (!minimum || !average || !card)
        return std::nullopt;
    p.stawkaLiniowa = d("4.90");
    p.podstawaMinimalna = *minimum;
    p.przecietneWynagrodzenie = *average;
    p.podstawaKarty = *card;
    return p;
}

} // namespace zv::zus
