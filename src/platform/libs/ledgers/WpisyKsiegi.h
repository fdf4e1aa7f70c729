// The entries of the working year's book table WPISY, the month sums of its
// amount columns, and the rates of the flat-rate register's columns.
//
// The amount columns: the book's revenue (SPRZEDAZ sales, POZ_PRZYCH other
// revenue) and costs (ZAKUP_TOW goods and materials, KOSZTY_UB incidental
// costs of purchase, WYNAGRODZ wages, POZ_WYDATK other expenses); the
// flat-rate register's revenue RYCZALT1 .. RYCZALT9 at the year's rate of
// that column.
#pragma once

#include "platform/runtime/Decimal.h"

#include <array>
#include <string>
#include <vector>

namespace zv {

constexpr int kKolumnRyczaltu = 9;

struct WpisKsiegi {
    std::string numer;
    std::string data; // dd.mm.yyyy
    int miesiacKs = 0;
    int miesiacVat = 0;
    int rejestr = 0;
    Decimal sprzedaz, pozostalePrzychody;
    Decimal zakupTowarow, kosztyUboczne, wynagrodzenia, pozostaleWydatki;
    std::array<Decimal, kKolumnRyczaltu> ryczalt;

    Decimal przychod() const { return sprzedaz + pozostalePrzychody; }
    Decimal koszty() const { return zakupTowarow + kosztyUboczne + wynagrodzenia + pozostaleWydatki; }
    Decimal przychodRyczaltu() const;
    // Adds the other entry's amounts to this one's.
    void dodaj(const WpisKsiegi &inny);
};

// The entries in the table's order; none when the year has no book file.
std::vector<WpisKsiegi> wpisyKsiegi();

// The sums of the entries of each book month (MIES_KS 1..12, January first).
std::array<WpisKsiegi, 12> sumyMiesiecyKsiegi();

// The rate in percent of each flat-rate column in `rok`: the year's row of
// ROK, or the layout the program ships when the year has none.
std::array<Decimal, kKolumnRyczaltu> stawkiRyczaltu(int rok);

} // namespace zv
