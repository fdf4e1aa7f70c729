#include "platform/libs/ledgers/Wykazy.h"

#include "platform/db/Table.h"
#include "platform/db/Xbase.h"
#include "platform/libs/print/Druk.h"
#include "platform/runtime/Text.h"

#include <cstdio>

namespace zv {
namespace {

std::string okres(int rok, int miesiac)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d-%04d", miesiac, rok);
    return buffer;
}

struct Wpis {
    std::string numer;
    std::string data;
    int miesiacKs = 0;
    int miesiacVat = 0;
    int rejestr = 0;
};

// The entries of the working year's book table; none when it has no file.
std::vector<Wpis> wpisy()
{
    std::vector<Wpis> out;
    if (OTWORZZBIOR("WPISY") < 0)
        return out;
    Table *t = tablePool().table();
    if (t && t->goTop().isOk()) {
        const int numer = t->fieldIndex("NUMER_DOK"), data = t->fieldIndex("DATA"),
                  mies = t->fieldIndex("MIES_KS"), miesVat = t->fieldIndex("MIES_VAT"),
                  rejestr = t->fieldIndex("REJESTR");
        for (; !t->eof(); (void)t->skip()) {
            Wpis w;
            w.numer = text::trimRight(t->getText(numer));
            w.data = t->getDate(data).format('.');
            w.miesiacKs = static_cast<int>(t->getNumber(mies).toInteger());
            w.miesiacVat = static_cast<int>(t->getNumber(miesVat).toInteger());
            w.rejestr = static_cast<int>(t->getNumber(rejestr).toInteger());
            out.push_back(std::move(w));
        }
    }
    ZAMKNIJZBIOR();
    return out;
}

PrintedList lista(std::string title, const std::vector<Wpis> &entries)
{
    PrintedList list;
    list.title = std::move(title);
    list.headings = {"Lp.", "Data", "Numer dokumentu"};
    list.widths = {5, 12, 30};
    int lp = 0;
    for (const Wpis &w : entries)
        list.rows.push_back({std::to_string(++lp), w.data, w.numer});
    return list;
}

} // namespace

Result<std::string> drukujWykaz(RodzajWykazu rodzaj, int rok, int miesiac)
{
    const std::vector<Wpis> all = wpisy();
    std::vector<Wpis> wybrane;
    auto wybierz = [&](auto test) {
        for (const Wpis &w : all) {
            if (test(w))
                wybrane.push_back(w);
        }
    };
    std::string tytul;
    switch (rodzaj) {
    case RodzajWykazu::Ksiazka:
        tytul = "Podatkowa Księga Przychodów i Rozchodów";
        wybierz([&](const Wpis &w) { return w.miesiacKs == miesiac; });
        break;
    case RodzajWykazu::KsiazkaSumy:
    case RodzajWykazu::KsiazkaSumyKompaktowe: {
        tytul = rodzaj == RodzajWykazu::KsiazkaSumy
                    ? "Podatkowa Księga Przychodów i Rozchodów - sumy"
                    : "Podatkowa Księga Przychodów i Rozchodów - sumy (skrócone)";
        int wMiesiacu = 0, odPoczatkuRoku = 0;
        for (const Wpis &w : all) {
            wMiesiacu += w.miesiacKs == miesiac;
            odPoczatkuRoku += w.miesiacKs >= 1 && w.miesiacKs <= miesiac;
        }
        PrintedList list;
        list.title = tytul + " " + okres(rok, miesiac);
        list.headings = {"Pozycja", "Liczba wpisów"};
        list.widths = {30, 14};
        list.rows = {{"Miesiąc", std::to_string(wMiesiacu)},
                     {"Od początku roku", std::to_string(odPoczatkuRoku)}};
        return drukujDokument(list, tytul + " " + okres(rok, miesiac));
    }
    case RodzajWykazu::Ryczalt:
        tytul = "Ewidencja przychodów";
        wybierz([&](const Wpis &w) { return w.miesiacKs == miesiac; });
        break;
    case RodzajWykazu::EwidencjaVatSprzedazy:
        tytul = "Ewidencja VAT sprzedaży";
        wybierz([&](const Wpis &w) { return w.miesiacVat == miesiac && w.rejestr == 1; });
        break;
    case RodzajWykazu::EwidencjaVatZakupow:
        tytul = "Ewidencja VAT zakupów";
        wybierz([&](const Wpis &w) { return w.miesiacVat == miesiac && w.rejestr == 2; });
        break;
    case RodzajWykazu::EwidencjaUproszczona:
        tytul = "Uproszczona ewidencja VAT";
        wybierz([&](const Wpis &w) { return w.miesiacVat == miesiac; });
        break;
    }
    const std::string nazwa = tytul + " " + okres(rok, miesiac);
    return drukujDokument(lista(nazwa, wybrane), nazwa);
}

bool drukujZalacznikiKsiazki(int rok, int miesiac)
{
    std::vector<Wpis> wybrane;
    for (const Wpis &w : wpisy()) {
        if (w.miesiacKs == miesiac)
            wybrane.push_back(w);
    }
    if (wybrane.empty())
        return false;
    const std::string nazwa = "Podatkowa Księga Przychodów i Rozchodów - załączniki " + okres(rok, miesiac);
    return drukujDokument(lista(nazwa, wybrane), nazwa).isOk();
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
