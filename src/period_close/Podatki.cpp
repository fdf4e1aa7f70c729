#include "period_close/Przebieg.h"
#include "period_close/Wspolne.h"
#include "platform/libs/basics/Terminy.h"
#include "platform/libs/taxforms/EwidencjaPrzychodowSumy.h"
#include "platform/libs/taxforms/FormularzPIT4.h"
#include "platform/libs/taxforms/FormularzZaliczki.h"
#include "platform/libs/translator/Tlumacz.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/Session.h"
#include "platform/runtime/Text.h"

namespace zv {
namespace {

using Z = ZakonczOkres::Przebieg;

// The amount lines of a payment: what to pay, and for a non-zero amount
// when and to which account (the due date and the account go on the row).
void liniePlatnosci(const Z &p, std::string_view kodTerminu, const std::string &konto, std::string &opis,
                    Platnosc &pl)
{
    if (!pl.kwota.isNumber() || pl.kwota.asNumber().sign() < 0)
        return;
    opis += "\r\n" + TXTTRANSLATE("Do zapłaty") + ": " + kwotaZl(pl.kwota.asNumber());
    if (pl.kwota.asNumber().isZero())
        return;
    const Date termin = terminPodatku(kodTerminu, p.rok, p.miesiac);
    pl.termin = termin;
    pl.nr = text::trim(konto);
    opis += "\r\n" + TXTTRANSLATE("Termin zapłaty") + ": " + tekstDaty(termin);
    opis += "\r\n" + TXTTRANSLATE("na mikrorachunek") + ": " + text::trim(konto);
}

// The description of an owner's payment.
std::string opisWspolnika(const Z &p, const char *tytul, bool kwartalny, const std::string &symbol,
                          const Wspolnik &w, std::string_view kodTerminu, Platnosc &pl)
{
    std::string opis = TXTTRANSLATE(tytul);
    if (kwartalny)
        opis += " (" + TXTTRANSLATE("kwartalny") + ")";
    opis += "\r\n" + TXTTRANSLATE("Symbol formularza") + ": " + symbol;
    opis += "\r\n" + TXTTRANSLATE("Podatnik") + ": " + text::trim(w.imie) + " " + text::trim(w.nazwisko);
    opis += "\r\n" + TXTTRANSLATE("NIP") + ": " + text::trim(w.nip);
    liniePlatnosci(p, kodTerminu, w.mikrorachunek, opis, pl);
    return opis;
}

struct RodzajZaliczki {
    const char *kod; // the flags' code
    const char *kodPodatku, *symbol, *tytul, *nazwaInfo;
    FormularzZaliczki::Rodzaj rodzaj;
    int wybor; // PIT5L of the owners it takes (besides 0)
};

constexpr RodzajZaliczki kSkala{"PIT5",
                                "PIT",
                                "PIT-5",
                                "Podatek dochodowy wg skali",
                                "Podatek dochodowy ",
                                FormularzZaliczki::Rodzaj::Skala,
                                1};
constexpr RodzajZaliczki kLiniowy{"PIT5L",
                                  "PPL",
                                  "PIT-5L",
                                  "Podatek dochodowy liniowy",
                                  "Podatek dochodowy liniowy ",
                                  FormularzZaliczki::Rodzaj::Liniowy,
                                  2};

void zaliczki(Z &p, const RodzajZaliczki &r)
{
    const bool tworz = !ustawienie(std::string("ZOKN") + r.kod);
    const auto wybrani = wspolnicy([&](const Wspolnik &w) {
        return (w.pit5L == r.wybor || w.pit5L == 0) &&
               (w.podOkres == 0 || (w.podOkres == 1 && p.miesiac % 3 == 0));
    });
    if (!wybrani) {
        p.nieOdczytano(r.symbol, "WSPOLNIK", wybrani.status());
        return;
    }
    const std::vector<Wspolnik> &lista = *wybrani;
    FormularzZaliczki form(r.rodzaj, p.rok);
    for (const Wspolnik &w : lista) {
        form.przeczytaj(p.miesiac, w.rekord);
        if (tworz)
            (void)form.drukuj();
        Platnosc pl;
        if (const auto kwota = form.przelew())
            pl.kwota = *kwota;
        std::string opis =
            opisWspolnika(p, r.tytul, w.podOkres != 0,
                          ZakonczOkres::wybierzOznaczenie(r.kodPodatku, r.symbol), w, "PIT-5", pl);
        if (!form.uwaga().empty())
            opis += "\r\n" + form.uwaga();
        pl.opis = opis;
        pl.pesel = w.pesel;
        if (tworz)
            p.lista.dodajZalacznik(Z::zaznacz(r.kod), r.kodPodatku, r.symbol, std::move(pl));
        else
            p.lista.dodajInfo(r.nazwaInfo + ZakonczOkres::identyfikatorWspolnika(w, lista), r.kodPodatku,
                              r.symbol, std::move(pl));
    }
}

void pit4(Z &p)
{
    const bool tworz = !ustawienie("ZOKNPIT4");
    FormularzPIT4 form(p.rok);
    if (Status read = form.przeczytaj(p.miesiac); !read) {
        p.nieOdczytano("PIT-4", "PRACOW", read);
        return;
    }
    if (tworz)
        (void)form.drukuj();
    Platnosc pl;
    if (const auto kwota = form.przelew())
        pl.kwota = *kwota;
    std::string opis = TXTTRANSLATE("Podatek dochodowy") + " PIT-4";
    opis += "\r\n" + TXTTRANSLATE("Symbol formularza") + ": PIT";
    liniePlatnosci(p, "PIT-4", firmaTekst("mikrorachunek"), opis, pl);
    pl.opis = opis;
    if (tworz)
        p.lista.dodajZalacznik(Z::zaznacz("PIT4"), "PIT", "PIT-4", std::move(pl));
    else if (pl.kwota.isNumber() && !pl.kwota.asNumber().isZero())
        p.lista.dodajInfo("Podatek dochodowy PIT-4", "PIT", "PIT-4", std::move(pl));
}

// Whether the flat-rate tax of quarter q (1..4) is paid quarterly.
bool ryczaltKwartalnie(int q)
{
    const Value *v = globals().find("Ryczalt_KW");
    if (!v || !v->isArray() || q < 1 || q > static_cast<int>(v->asArray().size()))
        return false;
    const Value &e = v->asArray()[static_cast<std::size_t>(q - 1)];
    return !isEmpty(e);
}

void sumyRyczaltu(Z &p)
{
    const bool tworz = !ustawienie("ZOKNEPS");
    const bool kwartalnie = ryczaltKwartalnie((p.miesiac - 1) / 3 + 1);
    EwidencjaPrzychodowSumy sumy(p.rok, p.miesiac, kwartalnie);
    if (!sumy.bladWspolnikow()) {
        p.nieOdczytano("EWIDENCJA-PRZYCHODÓW-SUMY", "WSPOLNIK", sumy.bladWspolnikow());
        return;
    }
    const std::vector<Wspolnik> &lista = sumy.wspolnicy();
    for (int j = 1; j <= static_cast<int>(lista.size()); ++j) {
        const Wspolnik &w = lista[static_cast<std::size_t>(j - 1)];
        sumy.ustawWspolnika(j);
        if (tworz)
            (void)sumy.drukuj();
        Platnosc pl;
        if (!kwartalnie || p.miesiac % 3 == 0) {
            if (const auto kwota = sumy.kwota())
                pl.kwota = *kwota;
            std::string opis = opisWspolnika(p, "Podatek ryczałtowy", kwartalnie,
                                             ZakonczOkres::wybierzOznaczenie("PPE", "PPE"), w, "PPE", pl);
            if (sumy.brakStawek())
                opis += "\r\n" + TXTTRANSLATE("Brak stawek podatku ryczałtowego roku") + " " +
                        std::to_string(p.rok) + " - " + TXTTRANSLATE("podatku nie obliczono");
            pl.opis = opis;
        }
        pl.pesel = w.pesel;
        if (tworz)
            p.lista.dodajZalacznik(Z::zaznacz("EPS"), "PPE", "", std::move(pl));
        else
            p.lista.dodajInfo("Podatek ryczałtowy " + ZakonczOkres::identyfikatorWspolnika(w, lista), "PPE",
                              "", std::move(pl));
    }
}

} // namespace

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

std::string ZakonczOkres::identyfikatorWspolnika(const Wspolnik &wspolnik,
                                                 const std::vector<Wspolnik> &wspolnicy)
{
    if (wspolnicy.size() <= 1)
        return {};
    std::string id = text::trim(text::trim(wspolnik.imie) + " " + text::trim(wspolnik.nazwisko));
    if (id.empty())
        id = wspolnik.pesel;
    return id.empty() ? std::string() : "(" + id + ")";
}

void przygotujPodatki(ZakonczOkres::Przebieg &p, std::string_view rodzaj)
{
    if (rodzaj == "PIT-5") {
        if (p.skala)
            zaliczki(p, kSkala);
    } else if (rodzaj == "PIT-5L") {
        if (p.liniowy)
            zaliczki(p, kLiniowy);
    } else if (rodzaj == "PIT-4") {
        if (!p.bladPracownikow)
            p.nieOdczytano(rodzaj, "PRACOW", p.bladPracownikow);
        else if (p.maPracownikow)
            pit4(p);
    } else if (rodzaj == "EWIDENCJA-PRZYCHODÓW-SUMY") {
        if (firmaLogiczna("ryczalt") || firmaLogiczna("ewidencjaPrzychoduNaPotrzebyNajmuPrywatnego"))
            sumyRyczaltu(p);
    }
}

} // namespace zv
