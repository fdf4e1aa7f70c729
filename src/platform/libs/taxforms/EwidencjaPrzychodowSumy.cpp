#include "platform/libs/taxforms/EwidencjaPrzychodowSumy.h"

#include "platform/libs/print/Druk.h"

#include <algorithm>
#include <cstdio>

namespace zv {
namespace {

// "8,5%", "17%".
std::string tekstStawki(const Decimal &stawka)
{
    std::string s = stawka.toString();
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    std::replace(s.begin(), s.end(), '.', ',');
    return s + "%";
}

} // namespace

EwidencjaPrzychodowSumy::EwidencjaPrzychodowSumy(int rok, int miesiac, bool kwartalnie)
    : m_rok(rok), m_miesiac(miesiac), m_kwartalnie(kwartalnie)
{
    auto owners = zv::wspolnicy();
    if (owners)
        m_wspolnicy = std::move(*owners);
    else
        m_bladWspolnikow = owners.status();
}

Status EwidencjaPrzychodowSumy::ustawWspolnika(int pozycja)
{
    m_dane.reset();
    if (pozycja < 1 || pozycja > static_cast<int>(m_wspolnicy.size()))
        return Status::ok();
    Result<std::optional<DanePodatnika>> dane = danePodatnika(m_rok, m_wspolnicy[pozycja - 1].rekord);
    if (!dane)
        return dane.status();
    m_dane = std::move(*dane);
    return Status::ok();
}

std::vector<MiesiacPodatnika> EwidencjaPrzychodowSumy::okres() const
{
    std::vector<MiesiacPodatnika> out;
    if (!m_dane || m_miesiac < 1 || m_miesiac > 12)
        return out;
    const int od = m_kwartalnie ? (m_miesiac - 1) / 3 * 3 + 1 : m_miesiac;
    for (int m = od; m <= m_miesiac; ++m)
        out.push_back(m_dane->miesiace[m - 1]);
    return out;
}

bool EwidencjaPrzychodowSumy::brakStawek() const
{
    for (const MiesiacPodatnika &m : okres())
        for (const auto &[stawka, przychod] : m.przychodWgStawek)
            if (stawka.isZero() && !przychod.isZero())
                return true;
    return false;
}

std::optional<Decimal> EwidencjaPrzychodowSumy::kwota() const
{
    if (!m_dane || brakStawek())
        return std::nullopt;
    return podatekRyczaltowy(m_rok, okres());
}

std::string EwidencjaPrzychodowSumy::proponowanaNazwaWydruku() const
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d-%04d", m_miesiac, m_rok);
    std::string nazwa = "Ewidencja przychodów - sumy " + std::string(buffer);
    if (m_dane)
        nazwa += " " + m_dane->wspolnik.nazwisko + " " + m_dane->wspolnik.imie;
    return nazwa;
}

PrintedList EwidencjaPrzychodowSumy::wydruk() const
{
    PrintedList list;
    list.title = proponowanaNazwaWydruku();
    list.headings = {"Stawka", "Przychód"};
    list.widths = {30, 16};
    if (!m_dane)
        return list;
    list.details = {{"Podatnik", m_dane->wspolnik.imie + " " + m_dane->wspolnik.nazwisko},
                    {"NIP", m_dane->wspolnik.nip},
                    {"Okres", m_kwartalnie ? "kwartalny" : "miesięczny"}};
    std::vector<std::pair<Decimal, Decimal>> wgStawek;
    Decimal spoleczne, zdrowotna;
    for (const MiesiacPodatnika &m : okres()) {
        for (const auto &[stawka, przychod] : m.przychodWgStawek) {
            auto it =
                std::find_if(wgStawek.begin(), wgStawek.end(), [&](auto &p) { return p.first == stawka; });
            if (it == wgStawek.end())
                wgStawek.emplace_back(stawka, przychod);
            else
                it->second += przychod;
        }
        spoleczne += m.spoleczne;
        zdrowotna += m_rok <= 2021 ? m.zdrowotnaOdliczana : m.zdrowotna;
    }
    for (const auto &[stawka, przychod] : wgStawek)
        list.rows.push_back({tekstStawki(stawka), ZLOTY(przychod)});
    list.rows.push_back({"Składki społeczne odliczone", ZLOTY(spoleczne)});
    list.rows.push_back(
        {m_rok <= 2021 ? "Składka zdrowotna odliczana od podatku" : "Składki zdrowotne zapłacone",
         ZLOTY(zdrowotna)});
    const std::optional<Decimal> podatek = kwota();
    list.rows.push_back({"Podatek ryczałtowy", podatek ? ZLOTY(*podatek) : "brak zasad dla roku"});
    return list;
}

} // namespace zv
