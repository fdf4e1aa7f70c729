#include "platform/libs/taxforms/DanePodatnika.h"

#include "platform/db/NamedTableWalk.h"
#include "platform/db/QueryWalk.h"
#include "platform/db/Table.h"
#include "platform/libs/ledgers/WpisyKsiegi.h"
#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/runtime/Value.h"

namespace zv {
namespace {

namespace k = kolumnaZUS;

struct Skladki {
    Decimal spoleczne, funduszPracy, zdrowotna, zdrowotnaOdliczana;
};

// The twelve months of the ZUS table of the current WSPOLNIK record; a
// table that cannot be read is the failure, never twelve empty months.
Result<std::array<Skladki, 12>> skladkiZTabeli(int rok)
{
    std::array<Skladki, 12> out{};
    ZUSWSPOLNIKA zus;
    zus.nRok = rok;
    if (Status loaded = zus.fromDB(); !loaded)
        return tableFailure("WSPOLNIK", loaded);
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

// December of the previous year's record with this PESEL; none without one.
Result<Skladki> grudzienPoprzedniegoRoku(int rok, const std::string &pesel)
{
    Skladki out;
    if (pesel.empty())
        return out;
    Status fromTable;
    const Status read =
        walkQuery("FROM WSPOLNIK WHERE ROK={1} AND PESEL={2}", {Value(rok - 1), Value(pesel)}, [&] {
            Result<std::array<Skladki, 12>> year = skladkiZTabeli(rok - 1);
            if (year)
                out = (*year)[11];
            else
                fromTable = year.status();
            return false;
        });
    if (!read)
        return tableFailure("WSPOLNIK", read);
    if (!fromTable)
        return fromTable;
    return out;
}

} // namespace

Result<std::optional<DanePodatnika>> danePodatnika(int rok, std::uint32_t rekord)
{
    const int obszar = tablePool().current();
    tablePool().setLastError(Status::ok());
    if (OTWORZZBIOR("WSPOLNIK") < 0) {
        Status why = openFailure("WSPOLNIK");
        tablePool().select(obszar);
        if (why.kind() == Status::Kind::NotFound)
            return std::optional<DanePodatnika>();
        return tableFailure("WSPOLNIK", why);
    }
    Table *t = tablePool().table();
    const Status found = t->goTo(rekord);
    if (!found || t->eof()) {
        ZAMKNIJZBIOR();
        tablePool().select(obszar);
        if (!found)
            return tableFailure("WSPOLNIK", found);
        return std::optional<DanePodatnika>();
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
    const Result<std::array<Skladki, 12>> skladkiRoku = skladkiZTabeli(rok);
    ZAMKNIJZBIOR();
    const Result<Skladki> grudzienRoku =
        wTymSamymMiesiacu ? Result<Skladki>(Skladki{}) : grudzienPoprzedniegoRoku(rok, d.wspolnik.pesel);
    tablePool().select(obszar);
    if (!skladkiRoku)
        return skladkiRoku.status();
    if (!grudzienRoku)
        return grudzienRoku.status();
    const std::array<Skladki, 12> &skladki = *skladkiRoku;
    const Skladki &grudzien = *grudzienRoku;

    const Result<std::array<WpisKsiegi, 12>> sumyKsiegi = sumyMiesiecyKsiegi();
    if (!sumyKsiegi)
        return sumyKsiegi.status();
    const Result<std::array<Decimal, kKolumnRyczaltu>> stawkiRoku = stawkiRyczaltu(rok);
    if (!stawkiRoku)
        return stawkiRoku.status();
    const std::array<WpisKsiegi, 12> &sumy = *sumyKsiegi;
    const std::array<Decimal, kKolumnRyczaltu> &stawki = *stawkiRoku;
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
    return std::optional<DanePodatnika>(std::move(d));
}

} // namespace zv
