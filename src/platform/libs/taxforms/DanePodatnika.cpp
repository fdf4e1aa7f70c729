#include "platform/libs/taxforms/DanePodatnika.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/ledgers/WpisyKsiegi.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/runtime/Value.h"

namespace zv {
namespace {

namespace k = kolumnaZUS;

struct Skladki {
    Decimal spoleczne, funduszPracy, zdrowotna, zdrowotnaOdliczana;
};

// The twelve months of the ZUS table of the current WSPOLNIK record.
std::array<Skladki, 12> skladkiZTabeli(int rok)
{
    std::array<Skladki, 12> out{};
    ZUSWSPOLNIKA zus;
    zus.nRok = rok;
    (void)zus.fromDB();
    const ArrayRef rows = zus.toArray();
    for (const Value &row : *rows) {
        if (!row.isArray())
            continue;
        const Array &r = row.asArray();
        const int m = static_cast<int>(k::kwota(r, k::kMiesiac).toInteger());
        if (m >= 1 && m <= 12)
            out[m - 1] = {k::kwota(r, k::kSpoleczne), k::kwota(r, k::kFunduszPracy),
                          k::kwota(r, k::kZdrowotna), k::kwota(r, k::kZdrowotnaOdliczana)};
    }
    return out;
}

// December of the previous year's record with this PESEL.
Skladki grudzienPoprzedniegoRoku(int rok, const std::string &pesel)
{
    Skladki out;
    if (pesel.empty() || !XQL("FROM WSPOLNIK WHERE ROK={1} AND PESEL={2}", {Value(rok - 1), Value(pesel)}))
        return out;
    out = skladkiZTabeli(rok - 1)[11];
    XQLCLOSE();
    return out;
}

} // namespace

std::optional<DanePodatnika> danePodatnika(int rok, std::uint32_t rekord)
{
    const int obszar = tablePool().current();
    if (OTWORZZBIOR("WSPOLNIK") < 0)
        return std::nullopt;
    Table *t = tablePool().table();
    if (!t || !t->goTo(rekord).isOk() || t->eof()) {
        ZAMKNIJZBIOR();
        tablePool().select(obszar);
        return std::nullopt;
    }
    DanePodatnika d;
    d.wspolnik = Wspolnik::wczytaj(*t);
    for (int m = 1; m <= 12; ++m)
        d.udzial[m - 1] = numberField(*t, (m < 10 ? "UDZIAL0" : "UDZIAL") + std::to_string(m));
    auto flaga = [&](const char *field) {
        const int f = t->fieldIndex(field);
        return f >= 0 && t->getLogical(f);
    };
    const bool wTymSamymMiesiacu = flaga("SKLADKI"), spoleczneWKsiedze = flaga("PKPIR"),
               zdrowotneWKsiedze = flaga("PKPIR_Z"), zdrowotneWKosztach = flaga("ZDRO_PIT"),
               funduszWKosztach = flaga("FP_PIT");
    const std::array<Skladki, 12> skladki = skladkiZTabeli(rok);
    ZAMKNIJZBIOR();
    const Skladki grudzien = wTymSamymMiesiacu ? Skladki{} : grudzienPoprzedniegoRoku(rok, d.wspolnik.pesel);
    tablePool().select(obszar);

    const std::array<WpisKsiegi, 12> sumy = sumyMiesiecyKsiegi();
    const std::array<Decimal, kKolumnRyczaltu> stawki = stawkiRyczaltu(rok);
    for (int m = 0; m < 12; ++m) {
        MiesiacPodatnika &mp = d.miesiace[m];
        const Decimal udzial = d.udzial[m] / Decimal(100);
        mp.przychod = (sumy[m].przychod() * udzial).rounded(2);
        mp.koszty = (sumy[m].koszty() * udzial).rounded(2);
        for (int kol = 0; kol < kKolumnRyczaltu; ++kol) {
            if (!sumy[m].ryczalt[kol].isZero())
                mp.przychodWgStawek.emplace_back(stawki[kol], (sumy[m].ryczalt[kol] * udzial).rounded(2));
        }
        const Skladki &s = wTymSamymMiesiacu ? skladki[m] : (m == 0 ? grudzien : skladki[m - 1]);
        if (!spoleczneWKsiedze)
            mp.spoleczne = s.spoleczne;
        if (funduszWKosztach)
            mp.koszty += s.funduszPracy;
        if (zdrowotneWKosztach) {
            mp.koszty += s.zdrowotna;
        } else if (!zdrowotneWKsiedze) {
            mp.zdrowotna = s.zdrowotna;
            mp.zdrowotnaOdliczana = s.zdrowotnaOdliczana;
        }
    }
    return d;
}

} // namespace zv
