#include "period_close/Przebieg.h"
#include "period_close/Wspolne.h"

namespace zv {

std::string ZakonczOkres::wybierzOznaczenie(const std::string &kodPodatku,
                                            const std::string &symbolFormularza)
{
    const std::string opcja = opcjaTekst("cZakonczOkresKsiegowyPokazujKodPodatkuPrzyDoZaplaty");
    if (opcja == "podatek" || symbolFormularza.empty() || kodPodatku == symbolFormularza)
        return kodPodatku;
    if (opcja == "formularz")
        return symbolFormularza;
    if (opcja == "oba")
        return kodPodatku + "/" + symbolFormularza;
    return kodPodatku;
}

void przygotujPodatki(ZakonczOkres::Przebieg &p, std::string_view rodzaj)
{
    // The income-tax forms and the flat-rate sums are computed by the tax
    // modules, which this program does not have: the list shows that the
    // kind could not be prepared for a company it applies to.
    bool dotyczy = false;
    if (rodzaj == "PIT-5")
        dotyczy = p.skala;
    else if (rodzaj == "PIT-5L")
        dotyczy = p.liniowy;
    else if (rodzaj == "PIT-4")
        dotyczy = p.maPracownikow;
    else if (rodzaj == "EWIDENCJA-PRZYCHODÓW-SUMY")
        dotyczy = firmaLogiczna("ryczalt") || firmaLogiczna("ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego");
    if (dotyczy)
        p.lista.dodajBlad("NIE PRZYGOTOWANO: " + std::string(rodzaj));
}

} // namespace zv
