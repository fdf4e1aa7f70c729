#include "platform/libs/taxforms/Zaliczki.h"

#include <algorithm>
#include <functional>

namespace zv {
namespace {

bool maZasady(int rok)
{
    return rok >= kPierwszyRokZaliczek && rok <= kOstatniRokZaliczek;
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

Decimal limitZdrowotnejLiniowy(int rok)
{
    switch (rok) {
    case 2022: return Decimal(8700);
    case 2023: return Decimal(10200);
    case 2024: return Decimal(11600);
    default: return Decimal(12900);
    }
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
    if (liniowy && rok >= 2022)
        podstawa -= std::min(n.zdrowotna, limitZdrowotnejLiniowy(rok));
    return zl(max0(podstawa));
}

std::optional<Decimal> zaliczkaSkala(int rok, const RokPodatnika &miesiace, int miesiac, bool kwartalnie)
{
    if (!maZasady(rok))
        return std::nullopt;
    return zaliczka(
        [&](int m) {
            const Decimal podstawa = podstawaNarastajaco(rok, miesiace, m, false);
            const bool dawne = rok <= 2021;
            const Decimal prog = dawne ? Decimal(85528) : Decimal(120000);
            Decimal podatek = procent(std::min(podstawa, prog), Decimal(dawne ? 17 : 12)) +
                              procent(max0(podstawa - prog), Decimal(32));
            podatek -= dawne ? Decimal::fromUnits(52512, 2) : Decimal(3600);
            if (dawne)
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
            Decimal podatek = procent(podstawaNarastajaco(rok, miesiace, m, true), Decimal(19));
            if (rok <= 2021)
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
        if (rok >= 2022)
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
