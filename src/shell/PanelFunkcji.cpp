#include "shell/PanelFunkcji.h"

#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Napis.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "shell/Okno.h"
#include "shell/PasekNarzedzi.h"

#include <algorithm>
#include <vector>

namespace zv {
namespace {

constexpr int kMargin = 5;
constexpr int kHeadingHeight = 22;
constexpr int kButtonHeight = 25;
constexpr int kGap = 2;

// The groups in the order the panel shows them; a function named in none
// stands under "Inne".
struct Grupa {
    const char *naglowek;
    std::vector<std::string_view> funkcje;
};

const std::vector<Grupa> &grupy()
{
    static const std::vector<Grupa> k = {
        {"Firma",
         {"Dane firmy", "Dane właściciela", "Właściciele i wspólnicy",
          "Osoby uprawnione do wystawiania faktur"}},
        {"Podatki", {"Stawki VAT", "Skala podatkowa", "Stawki ryczałtu"}},
        {"Okresy i lata", {"Zakończenie okresu", "Nowy rok księgowy", "Usunięcie roku księgowego"}},
        {"Baza danych",
         {"Kopia bezpieczeństwa", "Odtworzenie kopii bezpieczeństwa", "Indeksowanie bazy danych",
          "Naprawa bazy danych", "Przywracanie stanów magazynowych"}},
        {"Program", {"Skróty klawiszowe", "Edycja paska narzędzi", "Historia zmian", "Nowości w programie"}},
    };
    return k;
}

constexpr const char *kInne = "Inne";

struct Funkcja {
    std::string nazwa;
    std::string makro; // with its apostrophes encoded, as the toolbar keeps it
    int obraz = 0;
};

// The catalogue's functions whose condition holds, in catalogue order.
std::vector<Funkcja> dostepneFunkcje()
{
    std::vector<Funkcja> out;
    TablePool &pool = tablePool();
    const int previous = pool.current();
    const int area = OTWORZZBIOR("FUNKCJE");
    Table *catalogue = area > 0 ? pool.table(area) : nullptr;
    const Status walked = !catalogue ? Status::ok() : walkTable(*catalogue, [&] {
        // A function whose condition fails is left out, as on the toolbar.
        try {
            if (!warunekSpelniony(catalogue->get("WARUNEK").asText()))
                return;
            out.push_back({text::trim(catalogue->get("FUNKCJA").asText()),
                           zakodujApostrofy(text::trim(catalogue->get("MAKRO").asText())),
                           static_cast<int>(catalogue->get("IMAGE").asNumber().toInteger())});
        } catch (const RuntimeError &) {
        }
    });
    if (area > 0)
        ZAMKNIJZBIOR();
    pool.select(previous);
    if (!walked)
        throw RuntimeError("Nie można odczytać katalogu funkcji: " + walked.message());
    return out;
}

} // namespace

std::string grupaFunkcji(std::string_view funkcja)
{
    for (const Grupa &g : grupy()) {
        for (std::string_view f : g.funkcje) {
            if (f == funkcja)
                return g.naglowek;
        }
    }
    return kInne;
}

int wypelnijPanelFunkcji(Panel &panel)
{
    for (const auto &child : std::vector<Widget *>([&] {
             std::vector<Widget *> all;
             for (const auto &c : panel.children())
                 all.push_back(c.get());
             return all;
         }()))
        child->destroy();

    std::vector<std::string> naglowki;
    for (const Grupa &g : grupy())
        naglowki.push_back(g.naglowek);
    naglowki.push_back(kInne);
    const std::vector<Funkcja> funkcje = dostepneFunkcje();
    std::vector<std::pair<std::string, std::vector<const Funkcja *>>> wiersze;
    for (const std::string &naglowek : naglowki) {
        std::vector<const Funkcja *> wGrupie;
        for (const Funkcja &f : funkcje) {
            if (grupaFunkcji(f.nazwa) == naglowek)
                wGrupie.push_back(&f);
        }
        if (!wGrupie.empty())
            wiersze.emplace_back(naglowek, std::move(wGrupie));
    }

    // Laid out from the top down; positions count from the bottom, so a
    // content lower than the panel starts at the panel's top.
    int height = kMargin;
    for (const auto &[naglowek, wGrupie] : wiersze)
        height += kHeadingHeight + static_cast<int>(wGrupie.size()) * (kButtonHeight + kGap) + kMargin;
    height = std::max(height, panel.currentSize().height);
    const int width = panel.currentSize().width - 2 * kMargin;
    int top = height - kMargin;
    for (const auto &[naglowek, wGrupie] : wiersze) {
        top -= kHeadingHeight;
        make<Napis>(&panel, Point{kMargin, top}, naglowek, Size{width, kHeadingHeight});
        for (const Funkcja *f : wGrupie) {
            top -= kButtonHeight + kGap;
            auto *button = make<PrzyciskZIkona>(&panel, Point{kMargin, top}, Size{width, kButtonHeight},
                                                f->nazwa, f->obraz);
            button->helpLink = f->nazwa;
            button->activate = [makro = f->makro](const EventParam &, const EventParam &, PrzyciskZIkona &) {
                Okno::uruchomZPaskaNarzedzi(makro);
            };
        }
        top -= kMargin;
    }
    panel.arrange();
    if (panel.isCreated()) {
        for (const auto &child : panel.children())
            child->create();
    }
    return static_cast<int>(funkcje.size());
}

} // namespace zv
