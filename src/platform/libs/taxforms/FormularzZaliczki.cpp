#include "platform/libs/taxforms/FormularzZaliczki.h"

#include "platform/libs/print/Druk.h"
#include "platform/runtime/PolishNumber.h"

namespace zv {
void FormularzZaliczki::przeczytaj(int miesiac, std::uint32_t rekord)
{
    m_miesiac = miesiac;
    m_dane.reset();
    m_doZaplaty.reset();
    if (miesiac >= 1 && miesiac <= 12)
        m_dane = danePodatnika(m_rok, rekord);
    if (!m_dane)
        return;
    const bool kwartalnie = m_dane->wspolnik.podOkres != 0;
    m_doZaplaty = m_rodzaj == Rodzaj::Skala ? zaliczkaSkala(m_rok, m_dane->miesiace, miesiac, kwartalnie)
                                            : zaliczkaLiniowy(m_rok, m_dane->miesiace, miesiac, kwartalnie);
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
