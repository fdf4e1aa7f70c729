#include "platform/libs/ledgers/Wykazy.h"

#include "platform/libs/ledgers/WpisyKsiegi.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/print/Druk.h"
#include "platform/runtime/Text.h"

#include <array>
#include <cstdio>

namespace zv {
namespace {

std::string okres(int rok, int miesiac)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%04d", miesiac, rok);
    return buffer;
}

// The entries are the month's as read (no copies: a month of a large year
// is megabytes of them).
PrintedList lista(std::string title, const std::vector<const WpisKsiegi *> &entries, bool kwoty)
{
    PrintedList list;
    list.title = std::move(title);
    list.headings = {"Lp.", "Data", "Numer dokumentu"};
    list.widths = {5, 12, 30};
    if (kwoty) {
        list.headings.insert(list.headings.end(), {"Przychód", "Wydatki"});
        list.widths.insert(list.widths.end(), {14, 14});
    }
    int lp = 0;
    list.rows.reserve(entries.size());
    for (const WpisKsiegi *w : entries) {
        list.rows.push_back({std::to_string(++lp), w->data, w->numer});
        if (kwoty)
            list.rows.back().insert(list.rows.back().end(), {ZLOTY(w->przychod()), ZLOTY(w->koszty())});
    }
    return list;
}

// The book's sums of a month and from January: each column, then revenue
// and costs in all.
PrintedList sumyKsiegi(std::string title, int miesiac, bool kompaktowe)
{
    const std::array<WpisKsiegi, 12> sumy = sumyMiesiecyKsiegi();
    const std::array<int, 12> liczby = liczbyWpisowMiesiecy();
    WpisKsiegi odPoczatku;
    int wMiesiacu = 0, narastajaco = 0;
    for (int m = 0; m < miesiac && m < 12; ++m) {
        odPoczatku.dodaj(sumy[std::size_t(m)]);
        narastajaco += liczby[std::size_t(m)];
    }
    if (miesiac >= 1 && miesiac <= 12)
        wMiesiacu = liczby[std::size_t(miesiac - 1)];
    const WpisKsiegi miesiac0 = miesiac >= 1 && miesiac <= 12 ? sumy[miesiac - 1] : WpisKsiegi{};
    PrintedList list;
    list.title = std::move(title);
    list.headings = {"Pozycja", "Miesiąc", "Od początku roku"};
    list.widths = {36, 16, 16};
    auto wiersz = [&](const char *nazwa, auto pole) {
        list.rows.push_back({nazwa, ZLOTY(pole(miesiac0)), ZLOTY(pole(odPoczatku))});
    };
    list.rows.push_back({"Liczba wpisów", std::to_string(wMiesiacu), std::to_string(narastajaco)});
    if (!kompaktowe) {
        wiersz("Wartość sprzedanych towarów i usług", [](const WpisKsiegi &w) { return w.sprzedaz; });
        wiersz("Pozostałe przychody", [](const WpisKsiegi &w) { return w.pozostalePrzychody; });
    }
    wiersz("Razem przychód", [](const WpisKsiegi &w) { return w.przychod(); });
    if (!kompaktowe) {
        wiersz("Zakup towarów handlowych i materiałów", [](const WpisKsiegi &w) { return w.zakupTowarow; });
        wiersz("Koszty uboczne zakupu", [](const WpisKsiegi &w) { return w.kosztyUboczne; });
        wiersz("Wynagrodzenia w gotówce i w naturze", [](const WpisKsiegi &w) { return w.wynagrodzenia; });
        wiersz("Pozostałe wydatki", [](const WpisKsiegi &w) { return w.pozostaleWydatki; });
    }
    wiersz("Razem wydatki", [](const WpisKsiegi &w) { return w.koszty(); });
    return list;
}

} // namespace

Result<std::string> drukujWykaz(RodzajWykazu rodzaj, int rok, int miesiac)
{
    std::shared_ptr<const std::vector<WpisKsiegi>> wpisy;
    std::vector<const WpisKsiegi *> wybrane;
    bool kwoty = false;
    auto wybierz = [&](auto test) {
        wpisy = wpisyMiesiaca(miesiac);
        wybrane.reserve(wpisy->size());
        for (const WpisKsiegi &w : *wpisy) {
            if (test(w))
                wybrane.push_back(&w);
        }
    };
    std::string tytul;
    switch (rodzaj) {
    case RodzajWykazu::Ksiazka:
        tytul = "Podatkowa Księga Przychodów i Rozchodów";
        kwoty = true;
        wybierz([&](const WpisKsiegi &w) { return w.miesiacKs == miesiac; });
        break;
    case RodzajWykazu::KsiazkaSumy:
    case RodzajWykazu::KsiazkaSumyKompaktowe: {
        tytul = rodzaj == RodzajWykazu::KsiazkaSumy
                    ? "Podatkowa Księga Przychodów i Rozchodów - sumy"
                    : "Podatkowa Księga Przychodów i Rozchodów - sumy (skrócone)";
        const std::string nazwa = tytul + " " + okres(rok, miesiac);
        return drukujDokument(sumyKsiegi(nazwa, miesiac, rodzaj == RodzajWykazu::KsiazkaSumyKompaktowe),
                              nazwa);
    }
    case RodzajWykazu::Ryczalt:
        tytul = "Ewidencja przychodów";
        wybierz([&](const WpisKsiegi &w) { return w.miesiacKs == miesiac; });
        break;
    case RodzajWykazu::EwidencjaVatSprzedazy:
        tytul = "Ewidencja VAT sprzedaży";
        wybierz([&](const WpisKsiegi &w) { return w.miesiacVat == miesiac && w.rejestr == 1; });
        break;
    case RodzajWykazu::EwidencjaVatZakupow:
        tytul = "Ewidencja VAT zakupów";
        wybierz([&](const WpisKsiegi &w) { return w.miesiacVat == miesiac && w.rejestr == 2; });
        break;
    case RodzajWykazu::EwidencjaUproszczona:
        tytul = "Uproszczona ewidencja VAT";
        wybierz([&](const WpisKsiegi &w) { return w.miesiacVat == miesiac; });
        break;
    }
    const std::string nazwa = tytul + " " + okres(rok, miesiac);
    return drukujDokument(lista(nazwa, wybrane, kwoty), nazwa);
}

bool drukujZalacznikiKsiazki(int rok, int miesiac)
{
    std::vector<const WpisKsiegi *> wybrane;
    const std::shared_ptr<const std::vector<WpisKsiegi>> wpisy = wpisyMiesiaca(miesiac);
    wybrane.reserve(wpisy->size());
    for (const WpisKsiegi &w : *wpisy) {
        if (w.miesiacKs == miesiac)
            wybrane.push_back(&w);
    }
    if (wybrane.empty())
        return false;
    const std::string nazwa = "Podatkowa Księga Przychodów i Rozchodów - załączniki " + okres(rok, miesiac);
    return drukujDokument(lista(nazwa, wybrane, true), nazwa).isOk();
}

Result<std::string> DRUKUJDOWODWEWNETRZNY(const std::vector<std::uint32_t> &rekordy)
{
    PrintedList list;
    list.title = "Dowody wewnętrzne";
    list.headings = {"Numer", "Data", "Opis", "Kwota"};
    list.widths = {20, 12, 40, 14};
    if (OTWORZZBIOR("DW") >= 0) {
        Table *t = tablePool().table();
        for (std::uint32_t recno : rekordy) {
            if (!t || !t->goTo(recno).isOk() || t->eof())
                continue;
            list.rows.push_back({text::trimRight(t->get("NUMER").isText() ? t->get("NUMER").asText() : ""),
                                 t->get("DATA").isDate() ? t->get("DATA").asDate().format('.') : "",
                                 text::trimRight(t->get("OPIS").isText() ? t->get("OPIS").asText() : ""),
                                 t->get("KWOTA").isNumber() ? ZLOTY(t->get("KWOTA").asNumber()) : ""});
        }
        ZAMKNIJZBIOR();
    }
    return drukujDokument(list, "Dowody wewnętrzne");
}

} // namespace zv
