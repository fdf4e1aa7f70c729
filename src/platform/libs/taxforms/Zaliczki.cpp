#include "platform/libs/taxforms/Zaliczki.h"

#include "platform/figures/ContributionFigures.h"
#include "platform/figures/TaxFigures.h"

#include <algorithm>
#include <functional>

namespace zv {
namespace {

bool maZasady(int rok)
{
    return rok >= kPierwszyRokZaliczek;
}

Decimal zl(const Decimal &d)
{
    return d.rounded(0);
}

Decimal max0(const Decimal &d)
{
    return d.sign() < 0 ? Decimal(0) : d;
}

Decimal procent(const Decimal &kwota, const Decimal &stawka)
{
    return kwota * stawka / Decimal(100);
}

Decimal liczba(const char *text)
{
    return *Decimal::parse(text);
}

// The year's limit; a year after the table takes the last published one.
Decimal limitZdrowotnejLiniowy(int rok)
{
    return figures::linearHealthLimit(rok).value_or(Decimal());
}

Skala opublikowana(const figures::TaxScale &skala)
{
    return {liczba(skala.threshold), liczba(skala.lowerRate), liczba(skala.upperRate),
            liczba(skala.reducingAmount)};
}

struct Narastajaco {
    Decimal dochod, spoleczne, zdrowotna, zdrowotnaOdliczana;
};

Narastajaco narastajaco(const RokPodatnika &miesiace, int doMiesiaca)
{
    Narastajaco n;
    for (int m = 0; m < doMiesiaca && m < 12; ++m) {
        n.dochod += miesiace[m].przychod - miesiace[m].koszty;
        n.spoleczne += miesiace[m].spoleczne;
        n.zdrowotna += miesiace[m].zdrowotna;
        n.zdrowotnaOdliczana += miesiace[m].zdrowotnaOdliczana;
    }
    return n;
}

// The advance of the period ending with `miesiac`: the cumulative tax less
// the advances of the periods before.
Decimal zaliczka(const std::function<Decimal(int)> &podatekNarastajaco, int miesiac, bool kwartalnie)
{
    Decimal zaplacone, biezaca;
    for (int m = 1; m <= miesiac; ++m) {
        biezaca = Decimal(0);
        if (kwartalnie && m % 3 != 0)
            continue;
        biezaca = zl(max0(podatekNarastajaco(m) - zaplacone));
        zaplacone += biezaca;
    }
    return biezaca;
}

} // namespace

Decimal podstawaNarastajaco(int rok, const RokPodatnika &miesiace, int miesiac, bool liniowy)
{
    const Narastajaco n = narastajaco(miesiace, miesiac);
    Decimal podstawa = n.dochod - n.spoleczne;
    if (liniowy && figures::linearHealthDeducted(rok, miesiac))
        podstawa -= std::min(n.zdrowotna, limitZdrowotnejLiniowy(rok));
    if (!liniowy)
        podstawa -= figures::middleClassRelief(rok, miesiac, n.dochod);
    return zl(max0(podstawa));
}

Skala skalaZaliczki(int rok, int miesiac, const std::optional<Skala> &skalaRoku)
{
    const figures::ScaleInForce w = *figures::scaleFor(rok, miesiac);
    return w.carriedForward && skalaRoku ? *skalaRoku : opublikowana(*w.scale);
}

std::optional<Decimal> zaliczkaSkala(int rok, const RokPodatnika &miesiace, int miesiac, bool kwartalnie,
                                     const std::optional<Skala> &skalaRoku)
{
    if (!maZasady(rok))
        return std::nullopt;
    return zaliczka(
        [&](int m) {
            const Decimal podstawa = podstawaNarastajaco(rok, miesiace, m, false);
            const Skala skala = skalaZaliczki(rok, m, skalaRoku);
            Decimal podatek = procent(std::min(podstawa, skala.prog), skala.stawkaNizsza) +
                              procent(max0(podstawa - skala.prog), skala.stawkaWyzsza);
            podatek -= skala.kwotaZmniejszajaca;
            if (figures::healthOffTax(rok))
                podatek -= narastajaco(miesiace, m).zdrowotnaOdliczana;
            return max0(podatek);
        },
        miesiac, kwartalnie);
}

std::optional<Decimal> zaliczkaLiniowy(int rok, const RokPodatnika &miesiace, int miesiac, bool kwartalnie)
{
    if (!maZasady(rok))
        return std::nullopt;
    return zaliczka(
        [&](int m) {
            Decimal podatek =
                procent(podstawaNarastajaco(rok, miesiace, m, true), figures::linearTaxRate(rok, m));
            if (figures::healthOffTax(rok))
                podatek -= narastajaco(miesiace, m).zdrowotnaOdliczana;
            return max0(podatek);
        },
        miesiac, kwartalnie);
}

std::optional<Decimal> podatekRyczaltowy(int rok, const std::vector<MiesiacPodatnika> &okres)
{
    if (!maZasady(rok))
        return std::nullopt;
    std::vector<std::pair<Decimal, Decimal>> wgStawek; // rate -> revenue, highest rate first
    Decimal doOdliczenia, zdrowotnaOdliczana;
    for (const MiesiacPodatnika &m : okres) {
        for (const auto &[stawka, przychod] : m.przychodWgStawek) {
            auto it = std::find_if(wgStawek.begin(), wgStawek.end(),
                                   [&](const auto &p) { return p.first == stawka; });
            if (it == wgStawek.end())
                wgStawek.emplace_back(stawka, przychod);
            else
                it->second += przychod;
        }
        doOdliczenia += m.spoleczne;
        if (!figures::healthOffTax(rok))
            doOdliczenia += m.zdrowotna / Decimal(2);
        else
            zdrowotnaOdliczana += m.zdrowotnaOdliczana;
    }
    std::sort(wgStawek.begin(), wgStawek.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    Decimal podatek;
    for (auto &[stawka, przychod] : wgStawek) {
        const Decimal odliczone = std::min(doOdliczenia, max0(przychod));
        doOdliczenia -= odliczone;
        podatek += procent(zl(przychod - odliczone), stawka);
    }
    return zl(max0(podatek - zdrowotnaOdliczana));
}

} // namespace zv
