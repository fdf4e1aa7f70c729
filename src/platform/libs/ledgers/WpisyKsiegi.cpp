#include "platform/libs/ledgers/WpisyKsiegi.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

namespace zv {
namespace {

std::string kolumnaRyczaltu(int k)
{
    return "RYCZALT" + std::to_string(k);
}

} // namespace

Decimal WpisKsiegi::przychodRyczaltu() const
{
    Decimal suma;
    for (const Decimal &d : ryczalt)
        suma += d;
    return suma;
}

void WpisKsiegi::dodaj(const WpisKsiegi &inny)
{
    sprzedaz += inny.sprzedaz;
    pozostalePrzychody += inny.pozostalePrzychody;
    zakupTowarow += inny.zakupTowarow;
    kosztyUboczne += inny.kosztyUboczne;
    wynagrodzenia += inny.wynagrodzenia;
    pozostaleWydatki += inny.pozostaleWydatki;
    for (int k = 0; k < kKolumnRyczaltu; ++k)
        ryczalt[k] += inny.ryczalt[k];
}

std::vector<WpisKsiegi> wpisyKsiegi()
{
    std::vector<WpisKsiegi> out;
    const int obszar = tablePool().current();
    if (OTWORZZBIOR("WPISY") < 0)
        return out;
    Table *t = tablePool().table();
    for (bool ok = t && t->goTop().isOk(); ok && !t->eof(); ok = t->skip().isOk()) {
        WpisKsiegi w;
        w.numer = text::trimRight(textField(*t, "NUMER_DOK"));
        w.data = dateField(*t, "DATA").format('.');
        w.miesiacKs = static_cast<int>(numberField(*t, "MIES_KS").toInteger());
        w.miesiacVat = static_cast<int>(numberField(*t, "MIES_VAT").toInteger());
        w.rejestr = static_cast<int>(numberField(*t, "REJESTR").toInteger());
        w.sprzedaz = numberField(*t, "SPRZEDAZ");
        w.pozostalePrzychody = numberField(*t, "POZ_PRZYCH");
        w.zakupTowarow = numberField(*t, "ZAKUP_TOW");
        w.kosztyUboczne = numberField(*t, "KOSZTY_UB");
        w.wynagrodzenia = numberField(*t, "WYNAGRODZ");
        w.pozostaleWydatki = numberField(*t, "POZ_WYDATK");
        for (int k = 1; k <= kKolumnRyczaltu; ++k)
            w.ryczalt[k - 1] = numberField(*t, kolumnaRyczaltu(k));
        out.push_back(std::move(w));
    }
    ZAMKNIJZBIOR();
    tablePool().select(obszar);
    return out;
}

std::array<WpisKsiegi, 12> sumyMiesiecyKsiegi()
{
    std::array<WpisKsiegi, 12> sumy{};
    for (std::size_t m = 0; m < sumy.size(); ++m)
        sumy[m].miesiacKs = static_cast<int>(m) + 1;
    for (const WpisKsiegi &w : wpisyKsiegi()) {
        if (w.miesiacKs < 1 || w.miesiacKs > 12)
            continue;
        sumy[w.miesiacKs - 1].dodaj(w);
    }
    return sumy;
}

std::array<Decimal, kKolumnRyczaltu> stawkiRyczaltu(int rok)
{
    // The layout the program ships (the built-in rows of ROK).
    std::array<Decimal, kKolumnRyczaltu> stawki = {Decimal(17),
                                                   Decimal(15),
                                                   Decimal(14),
                                                   Decimal::fromUnits(125, 1),
                                                   Decimal(12),
                                                   Decimal(10),
                                                   Decimal::fromUnits(85, 1),
                                                   Decimal::fromUnits(55, 1),
                                                   Decimal(3)};
    const int obszar = tablePool().current();
    if (XQL("FROM ROK WHERE ROK_KS={1}", {Value(rok)})) {
        if (Table *t = tablePool().table()) {
            for (int k = 1; k <= kKolumnRyczaltu; ++k)
                stawki[k - 1] = numberField(*t, "STAWKAR" + std::to_string(k));
        }
        XQLCLOSE();
    }
    tablePool().select(obszar);
    return stawki;
}

} // namespace zv
