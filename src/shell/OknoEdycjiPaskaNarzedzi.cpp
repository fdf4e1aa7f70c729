#include "shell/OknoEdycjiPaskaNarzedzi.h"

#include "platform/db/Table.h"
#include "platform/db/TablePool.h"
#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Text.h"
#include "platform/services/Ustawienia.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ProstaPrzegladarka.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "shell/Okno.h"
#include "shell/PierwszyStartUslugi.h"

#include <algorithm>
#include <exception>

namespace zv {

namespace {

OknoEdycjiPaskaNarzedzi::Wpis wpisZElementu(const WdgTreeViewScalable::TreeItem &item)
{
    return {item.caption, item.cargo.isText() ? item.cargo.asText() : std::string(), item.icon};
}

// The main window's toolbar follows the store at once.
void przebuduj()
{
    if (auto okno = Okno::glowne())
        okno->zaladujPasekNarzedzi();
}

SettingsStore otworzMagazyn()
{
    return USTAWIENIA::ini(OknoEdycjiPaskaNarzedzi::kMagazyn, false);
}

} // namespace

std::string OknoEdycjiPaskaNarzedzi::kluczSlotu(int slot)
{
    return "Przycisk " + std::to_string(slot);
}

OknoEdycjiPaskaNarzedzi::OknoEdycjiPaskaNarzedzi() : OknoModalne({470, 520}, "Edycja paska narzędzi") {}

int OknoEdycjiPaskaNarzedzi::maxIlosc() const
{
    return maxIloscIkonPaska();
}

int OknoEdycjiPaskaNarzedzi::ilosc() const
{
    return m_drzewo ? static_cast<int>(wpisy().size()) : 0;
}

// The entries are the tree's top-level items, in toolbar order.
std::vector<OknoEdycjiPaskaNarzedzi::Wpis> OknoEdycjiPaskaNarzedzi::wpisy() const
{
    std::vector<Wpis> out;
    if (m_drzewo)
        for (const WdgTreeViewScalable::TreeItem *item : m_drzewo->items())
            if (!item->parent)
                out.push_back(wpisZElementu(*item));
    return out;
}

int OknoEdycjiPaskaNarzedzi::zaznaczony() const
{
    if (!m_drzewo || !m_drzewo->marked())
        return 0;
    int n = 0;
    for (const WdgTreeViewScalable::TreeItem *item : m_drzewo->items()) {
        if (item->parent)
            continue;
        ++n;
        if (item == m_drzewo->marked())
            return n;
    }
    return 0;
}

void OknoEdycjiPaskaNarzedzi::zaznacz(int position)
{
    if (!m_drzewo)
        return;
    int n = 0;
    for (WdgTreeViewScalable::TreeItem *item : m_drzewo->items())
        if (!item->parent && ++n == position) {
            m_drzewo->mark(item);
            return;
        }
}

void OknoEdycjiPaskaNarzedzi::pokaz(const std::vector<Wpis> &lista, int position)
{
    m_drzewo->clear();
    for (const Wpis &w : lista)
        m_drzewo->addItem(nullptr, w.caption, Value(w.cargo))->icon = w.icon;
    zaznacz(position);
}

bool OknoEdycjiPaskaNarzedzi::init()
{
    create();
    const Size area = drawingAreaCurrentSize();
    m_drzewo = make<WdgTreeViewScalable>(drawingArea(), Point{10, 102},
                                         Size{area.width - 20, area.height - 102 - 10});
    wczytaj();

    auto *ramka = make<RamkaPrzyciskow>(drawingArea());
    ramka->dodaj("Dodaj", 6, 675, [this] { dodaj(); });
    ramka->skrotKlawiszowy(keys::kF2);
    ramka->dodaj("Separator", 94, 676, [this] { wstaw(kSeparator, "", 0); });
    ramka->skrotKlawiszowy(keys::kF3);
    ramka->dodaj("W górę", 92, 677, [this] { przesunWGore(); });
    ramka->skrotKlawiszowy(keys::kF5);
    ramka->dodaj("W dół", 93, 678, [this] { przesunWDol(); });
    ramka->skrotKlawiszowy(keys::kF6);
    ramka->dodaj("Usuń", 12, 679, [this] { usun(); });
    ramka->skrotKlawiszowy(keys::kF8);
    ramka->dodaj("OK", 9, 680, [this] {
        // A failed save keeps the window, and the arrangement in it.
        if (!zapisz())
            return;
        zamknijWybor(false);
        destroy();
    });
    ramka->skrotKlawiszowy(keys::kF10);
    ramka->dodaj("Anuluj", 24, 681, [this] {
        zamknijWybor(false);
        destroy();
    });
    ramka->rozmiesc(4);
    close = [this] {
        zamknijWybor(false);
        destroy();
    };
    show();
    return true;
}

void OknoEdycjiPaskaNarzedzi::wczytaj()
{
    const int n = maxIlosc();
    TablePool &pool = tablePool();
    const int previous = pool.current();
    const bool catalogue = OTWORZZBIOR("FUNKCJE") >= 0;
    const std::string catalogueError = catalogue ? std::string() : pool.lastError().message();
    Table *table = catalogue ? pool.table() : nullptr;
    m_niewczytane.clear();
    // Loading ends at the first empty slot or at an error; the entries read
    // so far stay, and an error is kept: what was not read must not be
    // saved over.
    try {
        SettingsStore store = otworzMagazyn();
        if (!store.loadStatus())
            m_niewczytane = store.loadStatus().message();
        for (int i = 1; i <= n && m_niewczytane.empty(); ++i) {
            const std::string value = store.get(kSekcja, kluczSlotu(i));
            if (value.empty())
                break;
            if (value == kSeparator) {
                wstaw(kSeparator, "", 0, true);
                continue;
            }
            if (!table) {
                m_niewczytane = "FUNKCJE: " + catalogueError;
                break;
            }
            // Only a row whose name equals the stored one exactly counts; a
            // name the catalogue no longer holds is left out.
            bool found = false;
            const Status walked = walkTable(*table, [&] {
                found = text::trim(table->get("FUNKCJA").asText()) == value;
                return !found;
            });
            if (!walked) {
                m_niewczytane = walked.message();
                break;
            }
            if (!found)
                continue;
            const std::string name = value;
            wstaw(name, text::trim(table->get("MAKRO").asText()),
                  static_cast<int>(table->get("IMAGE").asNumber().toInteger()), true);
        }
    } catch (const std::exception &e) {
        m_niewczytane = e.what();
    }
    if (catalogue)
        ZAMKNIJZBIOR();
    pool.select(previous);
    if (!m_niewczytane.empty())
        NIEPOWODZENIE(niewczytanyPasek());
}

std::string OknoEdycjiPaskaNarzedzi::niewczytanyPasek() const
{
    return "Nie udało się wczytać całego paska narzędzi.\r\n" + m_niewczytane +
           "\r\nPasek narzędzi nie zostanie zapisany, aby nie utracić przycisków, których nie wczytano.";
}

bool OknoEdycjiPaskaNarzedzi::dodaj()
{
    if (ilosc() >= maxIlosc()) {
        NIEPOWODZENIE(kPelnaLista);
        return false;
    }
    zamknijWybor(false);
    m_wybor = gui().open<OknoModalne>(Size{500, 480}, "Dodaj nową funkcję");
    if (!m_wybor)
        return false;
    Window &picker = *m_wybor;
    picker.create();
    auto *browser = make<ProstaPrzegladarka>(picker.drawingArea(), Point{10, 45}, Size{480, 420}, "FUNKCJE");
    m_obszarWyboru = browser->area();
    auto *ok = make<PrzyciskZIkona>(picker.drawingArea(), Point{145, 10}, Size{100, 25}, "OK", 9);
    ok->helpLink = "1144";
    ok->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) { zamknijWybor(true); };
    auto *cancel = make<PrzyciskZIkona>(picker.drawingArea(), Point{255, 10}, Size{100, 25}, "Anuluj", 24);
    cancel->helpLink = "1145";
    cancel->activate = [this](const EventParam &, const EventParam &, PrzyciskZIkona &) {
        zamknijWybor(false);
    };
    browser->itemSelected = [this] { zamknijWybor(true); };
    picker.close = [this] { zamknijWybor(false); };
    picker.show();
    browser->addColumn(BLOKPOLA("FUNKCJA"), 55, "Funkcja");
    if (Table *table = tablePool().table(m_obszarWyboru)) {
        Status shown = table->setOrder(1);
        if (shown)
            shown = table->goTop();
        if (!shown)
            NIEPOWODZENIE("Nie można odczytać listy funkcji.\r\n" + shown.message());
    }
    browser->refreshAll();
    browser->setFocus();
    return true;
}

void OknoEdycjiPaskaNarzedzi::zamknijWybor(bool accept)
{
    if (!m_wybor)
        return;
    // The closed picker stays alive until the next one: its button may be
    // the caller still.
    m_zamknietyWybor = std::move(m_wybor);
    m_wybor.reset();
    Window *picker = m_zamknietyWybor.get();
    if (accept) {
        Table *table = tablePool().table(m_obszarWyboru);
        if (table && !table->eof() && table->recno() > 0) {
            wstaw(text::trim(table->get("FUNKCJA").asText()), text::trim(table->get("MAKRO").asText()),
                  static_cast<int>(table->get("IMAGE").asNumber().toInteger()), false);
        }
    }
    // The picker's list gives its work area back as the picker goes.
    picker->destroy();
    m_obszarWyboru = 0;
}

bool OknoEdycjiPaskaNarzedzi::wstaw(const std::string &caption, const std::string &macro, int icon,
                                    bool quiet)
{
    if (ilosc() >= maxIlosc()) {
        if (!quiet)
            NIEPOWODZENIE(kPelnaLista);
        return false;
    }
    if (!m_drzewo)
        return false;
    // The picture is the item's before marking it shows the item.
    WdgTreeViewScalable::TreeItem *item = m_drzewo->addItem(nullptr, text::trim(caption), Value(macro));
    item->icon = std::max(1, icon);
    m_drzewo->mark(item);
    return true;
}

bool OknoEdycjiPaskaNarzedzi::przesunWGore()
{
    const int p = zaznaczony();
    if (p == 0)
        return false;
    if (p > 1) {
        std::vector<Wpis> lista = wpisy();
        std::swap(lista[static_cast<size_t>(p - 1)], lista[static_cast<size_t>(p - 2)]);
        pokaz(lista, p - 1);
    }
    return true;
}

bool OknoEdycjiPaskaNarzedzi::przesunWDol()
{
    const int p = zaznaczony();
    if (p == 0)
        return false;
    if (p + 1 <= ilosc()) {
        std::vector<Wpis> lista = wpisy();
        std::swap(lista[static_cast<size_t>(p - 1)], lista[static_cast<size_t>(p)]);
        pokaz(lista, p + 1);
    }
    return true;
}

bool OknoEdycjiPaskaNarzedzi::usun()
{
    const int p = zaznaczony();
    if (p == 0)
        return false;
    std::vector<Wpis> lista = wpisy();
    lista.erase(lista.begin() + (p - 1));
    pokaz(lista, std::min(p, static_cast<int>(lista.size())));
    return true;
}

bool OknoEdycjiPaskaNarzedzi::zapisz()
{
    if (!m_niewczytane.empty()) {
        NIEPOWODZENIE(niewczytanyPasek());
        return false;
    }
    const std::vector<Wpis> list = wpisy();
    const int n = maxIlosc();
    // An error ends the writing and is told; the toolbar is rebuilt from
    // what the store then holds.
    std::string why;
    try {
        SettingsStore store = otworzMagazyn();
        for (int i = 1; i <= n; ++i)
            store.update(kSekcja, kluczSlotu(i),
                         i <= static_cast<int>(list.size()) ? list[static_cast<size_t>(i - 1)].caption : "");
        if (Status saved = store.save(); !saved.isOk())
            why = saved.message();
    } catch (const std::exception &e) {
        why = e.what();
    }
    przebuduj();
    if (why.empty())
        return true;
    NIEPOWODZENIE("Nie udało się zapisać paska narzędzi.\r\n" + why +
                  "\r\nUkład przycisków pozostał w oknie.");
    return false;
}

WdgCustomMenu *OknoEdycjiPaskaNarzedzi::dodajUsun(Widget *button)
{
    if (!button) {
        gui().open<OknoEdycjiPaskaNarzedzi>();
        return nullptr;
    }
    // One menu at a time: the one of an earlier click goes.
    std::vector<WdgCustomMenu *> earlier;
    for (const auto &child : button->children()) {
        if (auto *old = dynamic_cast<WdgCustomMenu *>(child.get()); old && !old->isDestroyed())
            earlier.push_back(old);
    }
    for (WdgCustomMenu *old : earlier)
        old->destroy();
    auto *menu = make<WdgCustomMenu>(button);
    menu->create();
    menu->addItem("~Edytuj", [] { gui().open<OknoEdycjiPaskaNarzedzi>(); });
    menu->popUp(button, {0, 0});
    return menu;
}

void OknoEdycjiPaskaNarzedzi::dodajElement(const std::string &name)
{
    const int n = maxIloscIkonPaska();
    SettingsStore store = otworzMagazyn();
    for (int i = 1; i <= n; ++i) {
        if (store.get(kSekcja, kluczSlotu(i)).empty()) {
            store.update(kSekcja, kluczSlotu(i), name);
            break;
        }
    }
    if (Status saved = store.save(); !saved)
        NIEPOWODZENIE("Nie można zapisać paska narzędzi: " + saved.message());
    przebuduj();
}

void OknoEdycjiPaskaNarzedzi::usunElement(const std::string &name)
{
    const int n = maxIloscIkonPaska();
    SettingsStore store = otworzMagazyn();
    for (int i = 1; i <= n; ++i) {
        const std::string value = store.get(kSekcja, kluczSlotu(i));
        if (value.empty())
            break;
        if (value != name)
            continue;
        int last = i;
        for (int j = i; j < n; ++j) {
            const std::string next = store.get(kSekcja, kluczSlotu(j + 1));
            if (next.empty())
                break;
            store.update(kSekcja, kluczSlotu(j), next);
            last = j + 1;
        }
        store.update(kSekcja, kluczSlotu(last), "");
        break;
    }
    if (Status saved = store.save(); !saved)
        NIEPOWODZENIE("Nie można zapisać paska narzędzi: " + saved.message());
    przebuduj();
}

} // namespace zv
