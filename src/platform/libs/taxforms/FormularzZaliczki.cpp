#include "platform/libs/taxforms/FormularzZaliczki.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/figures/TaxFigures.h"
#include "platform/libs/print/Druk.h"
#include "platform/runtime/PolishNumber.h"

namespace zv {
namespace {

// The scale the year's ROK record holds; nothing without a record or a
// threshold and lower rate in it.
std::optional<Skala> scaleOfYearRecord(int rok)
{
    std::optional<Skala> skala;
    const int obszar = tablePool().current();
    if (XQL("FROM ROK WHERE ROK_KS={1}", {Value(rok)})) {
        if (const Table *t = tablePool().table(); t && !t->eof()) {
            const Skala s{numberField(*t, "PROG_POD1"), numberField(*t, "STAWKA1"),
                          numberField(*t, "STAWKA2"), numberField(*t, "ULGA_POD")};
            if (s.prog.sign() > 0 && s.stawkaNizsza.sign() > 0)
                skala = s;
        }
        XQLCLOSE();
    }
    tablePool().select(obszar);
    return skala;
}

} // namespace

void FormularzZaliczki::przeczytaj(int miesiac, std::uint32_t rekord)
{
    m_miesiac = miesiac;
    m_dane.reset();
    m_doZaplaty.reset();
    m_uwaga.clear();
    if (miesiac >= 1 && miesiac <= 12)
        m_dane = danePodatnika(m_rok, rekord);
    if (!m_dane)
        return;
    const bool kwartalnie = m_dane->wspolnik.podOkres != 0;
    if (m_rodzaj == Rodzaj::Liniowy) {
        m_doZaplaty = zaliczkaLiniowy(m_rok, m_dane->miesiace, miesiac, kwartalnie);
        return;
    }
    const auto wSile = figures::scaleFor(m_rok, miesiac);
    std::optional<Skala> skalaRoku;
    if (wSile && wSile->carriedForward) {
        skalaRoku = scaleOfYearRecord(m_rok);
        m_uwaga = "Skala podatkowa na rok " + std::to_string(m_rok) + " nie została jeszcze ogłoszona - " +
                  (skalaRoku ? "przyjęto skalę zapisaną dla roku " + std::to_string(m_rok) +
                                   " (Edycja skali podatkowej)."
                             : "przyjęto skalę roku " + std::to_string(wSile->scale->year) + ".");
    }
    m_doZaplaty = zaliczkaSkala(m_rok, m_dane->miesiace, miesiac, kwartalnie, skalaRoku);
}

std::string FormularzZaliczki::proponowanaNazwaWydruku() const
{
    std::string nazwa =
        (m_rodzaj == Rodzaj::Skala ? "PIT-5 " : "PIT-5L ") + okresFormularza(m_rok, m_miesiac);
    if (m_dane)
        nazwa += " " + m_dane->wspolnik.nazwisko + " " + m_dane->wspolnik.imie;
    return nazwa;
}

PrintedList FormularzZaliczki::wydruk() const
{
    PrintedList list;
    list.title = (m_rodzaj == Rodzaj::Skala ? "PIT-5 Zaliczka na podatek dochodowy wg skali "
                                            : "PIT-5L Zaliczka na podatek dochodowy liniowy ") +
                 okresFormularza(m_rok, m_miesiac);
    list.headings = {"Pozycja", "Kwota"};
    list.widths = {50, 16};
    if (!m_dane) {
        list.details = {{"Podatnik", "brak danych wspólnika"}};
        return list;
    }
    const Wspolnik &w = m_dane->wspolnik;
    const bool liniowy = m_rodzaj == Rodzaj::Liniowy;
    list.details = {{"Podatnik", w.imie + " " + w.nazwisko},
                    {"NIP", w.nip},
                    {"PESEL", w.pesel},
                    {"Okres", w.podOkres != 0 ? "kwartalny" : "miesięczny"}};
    const int m = m_miesiac;
    Decimal przychod, koszty, spoleczne, zdrowotna;
    for (int i = 0; i < m && i < 12; ++i) {
        przychod += m_dane->miesiace[i].przychod;
        koszty += m_dane->miesiace[i].koszty;
        spoleczne += m_dane->miesiace[i].spoleczne;
        zdrowotna += m_rok <= 2021 ? m_dane->miesiace[i].zdrowotnaOdliczana : m_dane->miesiace[i].zdrowotna;
    }
    list.rows = {{"Udział w miesiącu (%)", polishNumber(m_dane->udzial[m - 1], 2)},
                 {"Przychód od początku roku", ZLOTY(przychod)},
                 {"Koszty od początku roku", ZLOTY(koszty)},
                 {"Dochód", ZLOTY(przychod - koszty)},
                 {"Składki na ubezpieczenia społeczne odliczone", ZLOTY(spoleczne)}};
    if (m_rok <= 2021 || liniowy)
        list.rows.push_back({m_rok <= 2021 ? "Składka zdrowotna odliczana od podatku"
                                           : "Składki zdrowotne (do odliczenia w limicie)",
                             ZLOTY(zdrowotna)});
    list.rows.push_back(
        {"Podstawa opodatkowania", ZLOTY(podstawaNarastajaco(m_rok, m_dane->miesiace, m, liniowy))});
    list.rows.push_back({"Do zapłaty", m_doZaplaty ? ZLOTY(*m_doZaplaty) : "brak zasad dla roku"});
    if (!m_uwaga.empty())
        list.rows.push_back({"Uwaga", m_uwaga});
    return list;
}

std::unique_ptr<FormularzZaliczki> URUCHOMPIT5(int rok)
{
    return std::make_unique<FormularzZaliczki>(FormularzZaliczki::Rodzaj::Skala, rok);
}

std::unique_ptr<FormularzZaliczki> URUCHOMPIT5L(int rok)
{
    return std::make_unique<FormularzZaliczki>(FormularzZaliczki::Rodzaj::Liniowy, rok);
}

} // namespace zv
