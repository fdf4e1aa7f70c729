// The entries of the working year's book table WPISY, the month sums of its
// amount columns, and the rates of the flat-rate register's columns.
//
// The amount columns: the book's revenue (SPRZEDAZ sales, POZ_PRZYCH other
// revenue) and costs (ZAKUP_TOW goods and materials, KOSZTY_UB incidental
// costs of purchase, WYNAGRODZ wages, POZ_WYDATK other expenses); the
// flat-rate register's revenue RYCZALT1 .. RYCZALT9 at the year's rate of
// that column.
//
// The book is read one record at a time and nothing of it is kept but the
// month sums and the entries of the month asked for: a year of a few hundred
// thousand entries needs no more memory than its largest month.
//
// A run that reads the book many times (the month-end close: one tax form
// per owner, then the printouts) holds a JedenOdczytKsiegi: the book is then
// read once and every figure of the run comes from that one read.
#pragma once

#include "platform/runtime/Decimal.h"
#include "platform/runtime/Status.h"

#include <array>
#include <memory>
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

// Each of these reads the whole book. A year without a book file has no
// entries; a book that is there and cannot be opened or read to its end
// gives no figures at all, but the failure ("tabela WPISY: " and why).

// The entries whose book month (MIES_KS) or VAT month (MIES_VAT) is
// `miesiac`, in the table's order.
Result<std::shared_ptr<const std::vector<WpisKsiegi>>> wpisyMiesiaca(int miesiac);

// The sums of the entries of each book month (MIES_KS 1..12, January first).
Result<std::array<WpisKsiegi, 12>> sumyMiesiecyKsiegi();
// The number of entries of each book month (MIES_KS 1..12).
Result<std::array<int, 12>> liczbyWpisowMiesiecy();

// While one lives, the year's book is read at most once: the sums, the
// counts and the entries of its month (those of another month are read
// apart) come from that read for as long as the book file is the same one
// with the same number of records. Nested ones share the outermost one's
// read; the last one gone, every call reads again.
class JedenOdczytKsiegi {
public:
    explicit JedenOdczytKsiegi(int miesiac);
    ~JedenOdczytKsiegi();
    JedenOdczytKsiegi(const JedenOdczytKsiegi &) = delete;
    JedenOdczytKsiegi &operator=(const JedenOdczytKsiegi &) = delete;
};

// How many times this process has walked the book file's records (tests).
long long liczbaOdczytowKsiegi();

// The rate in percent of each flat-rate column in `rok`: the year's row of
// ROK, or the year's published rates when the year has no row or its row no
// layout at all. A column the layout leaves without a rate is 0. A year
// row that cannot be read is the failure ("tabela ROK: " and why), never
// the published rates in its place.
Result<std::array<Decimal, kKolumnRyczaltu>> stawkiRyczaltu(int rok);

} // namespace zv
