#include "platform/libs/ledgers/WpisyKsiegi.h"

#include "platform/db/Table.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/figures/TaxFigures.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

#include <algorithm>

#include <optional>

namespace zv {
namespace {

// The fields read, in the order a record is read: a missing one stops the
// read with the same error as reading it by name.
enum Pole {
    kNumer,
    kData,
    kMiesiacKs,
    kMiesiacVat,
    kRejestr,
    kSprzedaz,
    kPozostalePrzychody,
    kZakupTowarow,
    kKosztyUboczne,
    kWynagrodzenia,
    kPozostaleWydatki,
    kRyczalt1,
    kPol = kRyczalt1 + kKolumnRyczaltu
};

constexpr std::array<const char *, kPol> kNazwyPol = {
    "NUMER_DOK", "DATA",      "MIES_KS",   "MIES_VAT",   "REJESTR",  "SPRZEDAZ", "POZ_PRZYCH",
    "ZAKUP_TOW", "KOSZTY_UB", "WYNAGRODZ", "POZ_WYDATK", "RYCZALT1", "RYCZALT2", "RYCZALT3",
    "RYCZALT4",  "RYCZALT5",  "RYCZALT6",  "RYCZALT7",   "RYCZALT8", "RYCZALT9"};

// The book file open in an area of its own; the area that was current is
// selected again when it goes.
class OtwartaKsiega {
public:
    OtwartaKsiega() : m_obszar(tablePool().current())
    {
        m_otwarta = OTWORZZBIOR("WPISY") >= 0;
        if (m_otwarta)
            m_tabela = tablePool().table();
    }
    // Closes the area; a failure to close is the caller's error.
    void zamknij()
    {
        if (m_otwarta) {
            m_otwarta = false;
            m_tabela = nullptr;
            ZAMKNIJZBIOR();
        }
        tablePool().select(m_obszar);
    }
    // Left by an error: the area goes without a word.
    ~OtwartaKsiega()
    {
        if (m_otwarta)
            (void)tablePool().closeLast();
        tablePool().select(m_obszar);
    }
    OtwartaKsiega(const OtwartaKsiega &) = delete;
    OtwartaKsiega &operator=(const OtwartaKsiega &) = delete;

    Table *tabela() const { return m_tabela; }

    // Each field's number; the error of the first one missing.
    std::array<int, kPol> pola() const
    {
        std::array<int, kPol> out{};
        for (int i = 0; i < kPol; ++i) {
            out[i] = m_tabela->fieldIndex(kNazwyPol[i]);
            if (out[i] < 0)
                throw RuntimeError(missingField(m_tabela->alias(), kNazwyPol[i]));
        }
        return out;
    }

    // Walks the records in the table's order; `f` gets the table and the
    // fields' numbers.
    template <class F>
    void przejdz(F &&f) const
    {
        ++licznikOdczytow();
        if (!m_tabela)
            return;
        const std::array<int, kPol> p = pola();
        // Sums of a book read in part would be wrong figures shown as right.
        if (Status s = walkTable(*m_tabela, [&] { f(*m_tabela, p); }); !s)
            throw RuntimeError("Nie można odczytać księgi: " + s.message());
    }

    static long long &licznikOdczytow()
    {
        static long long n = 0;
        return n;
    }

private:
    int m_obszar;
    Table *m_tabela = nullptr;
    bool m_otwarta = false;
};

int liczba(const Table &t, int pole)
{
    return static_cast<int>(t.getNumber(pole).toInteger());
}

// The amounts of the current record (the fields as numberField reads them).
void czytajKwoty(const Table &t, const std::array<int, kPol> &p, WpisKsiegi &w)
{
    w.sprzedaz = t.getNumber(p[kSprzedaz]);
    w.pozostalePrzychody = t.getNumber(p[kPozostalePrzychody]);
    w.zakupTowarow = t.getNumber(p[kZakupTowarow]);
    w.kosztyUboczne = t.getNumber(p[kKosztyUboczne]);
    w.wynagrodzenia = t.getNumber(p[kWynagrodzenia]);
    w.pozostaleWydatki = t.getNumber(p[kPozostaleWydatki]);
    for (int k = 0; k < kKolumnRyczaltu; ++k)
        w.ryczalt[k] = t.getNumber(p[kRyczalt1 + k]);
}

std::array<WpisKsiegi, 12> pusteSumy()
{
    std::array<WpisKsiegi, 12> sumy{};
    for (std::size_t m = 0; m < sumy.size(); ++m)
        sumy[m].miesiacKs = static_cast<int>(m) + 1;
    return sumy;
}

// What one walk over the book gives: every book month's sums and count of
// entries, and the entries of one month (none asked: none kept).
struct Przeglad {
    std::array<WpisKsiegi, 12> sumy = pusteSumy();
    std::array<int, 12> liczby{};
    std::shared_ptr<const std::vector<WpisKsiegi>> wpisy = std::make_shared<std::vector<WpisKsiegi>>();
};

// The entry's own fields besides its amounts.
void czytajOpis(const Table &t, const std::array<int, kPol> &p, WpisKsiegi &w)
{
    const Value numerDok = t.get(p[kNumer]);
    w.numer = numerDok.isText() ? text::trimRight(numerDok.asText()) : std::string();
    const Value data = t.get(p[kData]);
    w.data = (data.isDate() ? data.asDate() : Date()).format('.');
    w.rejestr = liczba(t, p[kRejestr]);
}

// One record at a time: a record adds to its month's sums and is kept only
// when it belongs to `miesiac` (by its book or its VAT month; 0 keeps none).
Przeglad przejrzyj(const OtwartaKsiega &ksiega, int miesiac)
{
    Przeglad out;
    auto wpisy = std::make_shared<std::vector<WpisKsiegi>>();
    // Room for a month of a year spread evenly, taken once: growing the
    // vector entry by entry moved every entry again into fresh memory. Room
    // never written costs no memory.
    if (miesiac != 0 && ksiega.tabela())
        wpisy->reserve(ksiega.tabela()->recordCount() / 12 + 16);
    WpisKsiegi w;
    ksiega.przejdz([&](const Table &t, const std::array<int, kPol> &p) {
        w.miesiacKs = liczba(t, p[kMiesiacKs]);
        w.miesiacVat = liczba(t, p[kMiesiacVat]);
        const bool wSumach = w.miesiacKs >= 1 && w.miesiacKs <= 12;
        const bool wMiesiacu = miesiac != 0 && (w.miesiacKs == miesiac || w.miesiacVat == miesiac);
        if (!wSumach && !wMiesiacu)
            return;
        czytajKwoty(t, p, w);
        if (wSumach) {
            out.sumy[std::size_t(w.miesiacKs - 1)].dodaj(w);
            ++out.liczby[std::size_t(w.miesiacKs - 1)];
        }
        if (wMiesiacu) {
            czytajOpis(t, p, w);
            wpisy->push_back(w);
        }
    });
    out.wpisy = std::move(wpisy);
    return out;
}

// The book as read once while a JedenOdczytKsiegi lives: what was read,
// from which file holding how many records.
struct Odczyt {
    int glebokosc = 0;
    int miesiac = 0; // whose entries the read keeps
    std::string plik;
    std::uint32_t rekordy = 0;
    std::optional<Przeglad> przeglad;

    // Whether what is kept was read from the file the table is now.
    bool tenSam(const Table &t) const { return t.path() == plik && t.recordCount() == rekordy; }
    // What the run's read found, read now unless kept from the same file.
    const Przeglad &z(const OtwartaKsiega &ksiega)
    {
        const Table &t = *ksiega.tabela();
        if (!tenSam(t)) {
            plik = t.path();
            rekordy = t.recordCount();
            przeglad.reset();
        }
        if (!przeglad)
            przeglad = przejrzyj(ksiega, miesiac);
        return *przeglad;
    }
};

Odczyt &odczyt()
{
    static Odczyt o;
    return o;
}

// `f` of what the run's read found, or of a read of its own for `miesiac`
// (outside a run, without a book file, or for another month's entries).
template <class F>
auto zKsiegi(int miesiac, F &&f)
{
    OtwartaKsiega ksiega;
    Odczyt &o = odczyt();
    auto out = o.glebokosc == 0 || !ksiega.tabela() || (miesiac != 0 && miesiac != o.miesiac)
                   ? f(przejrzyj(ksiega, miesiac))
                   : f(o.z(ksiega));
    ksiega.zamknij();
    return out;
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

std::shared_ptr<const std::vector<WpisKsiegi>> wpisyMiesiaca(int miesiac)
{
    return zKsiegi(miesiac, [](const Przeglad &p) { return p.wpisy; });
}

std::array<WpisKsiegi, 12> sumyMiesiecyKsiegi()
{
    return zKsiegi(0, [](const Przeglad &p) { return p.sumy; });
}

std::array<int, 12> liczbyWpisowMiesiecy()
{
    return zKsiegi(0, [](const Przeglad &p) { return p.liczby; });
}

JedenOdczytKsiegi::JedenOdczytKsiegi(int miesiac)
{
    Odczyt &o = odczyt();
    if (o.glebokosc++ == 0)
        o.miesiac = miesiac;
}

JedenOdczytKsiegi::~JedenOdczytKsiegi()
{
    Odczyt &o = odczyt();
    if (--o.glebokosc == 0)
        o = Odczyt{};
}

long long liczbaOdczytowKsiegi()
{
    return OtwartaKsiega::licznikOdczytow();
}
std::array<Decimal, kKolumnRyczaltu> stawkiRyczaltu(int rok)
{
    // Without the year's record: the year's published rates, the layout the
    // program ships.
    std::array<Decimal, kKolumnRyczaltu> stawki{};
    const std::vector<const char *> opublikowane = figures::flatRates(rok);
    for (std::size_t k = 0; k < opublikowane.size() && k < stawki.size(); ++k)
        stawki[k] = *Decimal::parse(opublikowane[k]);
    const int obszar = tablePool().current();
    if (XQL("FROM ROK WHERE ROK_KS={1}", {Value(rok)})) {
        if (Table *t = tablePool().table()) {
            std::array<Decimal, kKolumnRyczaltu> zapisane{};
            for (int k = 1; k <= kKolumnRyczaltu; ++k)
                zapisane[k - 1] = numberField(*t, "STAWKAR" + std::to_string(k));
            // A record with no layout at all (a year made before the company
            // was at the flat rate) keeps the published rates.
            if (std::any_of(zapisane.begin(), zapisane.end(), [](const Decimal &d) { return !d.isZero(); }))
                stawki = zapisane;
        }
        XQLCLOSE();
    }
    tablePool().select(obszar);
    return stawki;
}

} // namespace zv
