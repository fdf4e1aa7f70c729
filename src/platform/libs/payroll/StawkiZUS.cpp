#include "platform/libs/payroll/StawkiZUS.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/figures/ContributionFigures.h"

namespace zv::zus {
namespace {

using figures::figure;

// What the year's WSPLAC row of the month holds; zero where it holds nothing.
struct SettingsRow {
    Decimal podstawaPreferencyjna, przecietneWynagrodzenie, wypadkowa;
};

SettingsRow settingsRow(int year, int month)
{
    SettingsRow w;
    const int area = tablePool().current();
    if (!XQL("FROM WSPLAC WHERE ROK={1} AND MIESIAC={2}", {Value(year), Value(month)})) {
        tablePool().select(area);
        return w;
    }
    if (const Table *t = tablePool().table(); t && !t->eof()) {
        w.podstawaPreferencyjna = numberField(*t, "PODSTAWA_P");
        w.przecietneWynagrodzenie = numberField(*t, "SWP");
        w.wypadkowa = numberField(*t, "WYPADKOWE");
    }
    XQLCLOSE();
    tablePool().select(area);
    return w;
}

// A value of the year's row where it holds one, the carried figure otherwise.
Decimal settingOr(const Decimal &wiersz, const Decimal &przyjeta)
{
    return wiersz.sign() > 0 ? wiersz : przyjeta;
}

} // namespace

Decimal skladka(const Decimal &base, const Decimal &ratePercent)
{
    return (base * ratePercent / Decimal(100)).rounded(2);
}

std::optional<ParametryMiesiaca> parametry(int year, int month)
{
    const auto applied = figures::contributionFiguresYear(year);
    const auto wage = figures::minimumWage(year, month);
    const auto full = figures::fullSocialBase(year);
    const auto preferential = figures::preferentialSocialBase(year, month);
    const auto accident = figures::accidentRate(year, month);
    const figures::ContributionRates *rates = figures::contributionRates(year);
    if (!applied || !wage || !full || !preferential || !accident || !rates)
        return std::nullopt;
    ParametryMiesiaca p;
    p.stawki.emerytalna = figure(rates->pension);
    p.stawki.rentowa = figure(rates->disability);
    p.stawki.chorobowa = figure(rates->sickness);
    p.stawki.wypadkowa = *accident;
    p.stawki.funduszPracy = figure(rates->labourFund);
    p.minimalneWynagrodzenie = *wage;
    p.podstawaPelna = *full;
    p.podstawaPreferencyjna = *preferential;
    p.rokWskaznikow = applied->year;
    if (applied->carriedForward) {
        const SettingsRow w = settingsRow(year, month);
        p.podstawaPreferencyjna = settingOr(w.podstawaPreferencyjna, p.podstawaPreferencyjna);
        p.stawki.wypadkowa = settingOr(w.wypadkowa, p.stawki.wypadkowa);
    }
    return p;
}

std::optional<ParametryZdrowotne> parametryZdrowotne(int year, int month)
{
    const auto applied = figures::contributionFiguresYear(year);
    const figures::ContributionRates *rates = figures::contributionRates(year);
    if (month < 1 || month > 12 || !applied || !rates)
        return std::nullopt;
    ParametryZdrowotne p;
    p.stawka = figure(rates->health);
    p.rokWskaznikow = applied->year;
    if (const auto fixed = figures::healthFixedBase(year)) {
        p.podstawaStala = *fixed;
        p.stawkaOdliczana = figure(rates->healthOffTax);
        return p;
    }
    const auto minimum = figures::healthMinimumBase(year, month);
    const auto average = figures::flatRateAverageWage(year);
    const auto card = figures::taxCardHealthBase(year);
    if (!minimum || !average || !card)
        return std::nullopt;
    p.stawkaLiniowa = figure(rates->healthLinear);
    p.podstawaMinimalna = *minimum;
    p.przecietneWynagrodzenie = *average;
    p.podstawaKarty = *card;
    if (applied->carriedForward)
        p.przecietneWynagrodzenie = settingOr(settingsRow(year, month).przecietneWynagrodzenie, *average);
    return p;
}

std::string uwagaOWskaznikach(int year)
{
    const auto applied = figures::contributionFiguresYear(year);
    if (!applied || !applied->carriedForward)
        return {};
    return "Podstawy i stawki składek na rok " + std::to_string(year) +
           " nie zostały jeszcze ogłoszone - przyjęto te z roku " + std::to_string(applied->year) + ".";
}

} // namespace zv::zus
