// The toolbar editor: the user arranges the toolbar's list of catalogue
// functions and separators; "OK" writes it to the toolbar store and rebuilds
// the toolbar, "Anuluj" drops the changes. Two class methods add a function
// to the stored list or remove one from it by name, without the window.
#pragma once

#include "platform/ui/OknoModalne.h"

#include <memory>
#include <string>
#include <vector>

namespace zv {

class SettingsStore;
class WdgCustomMenu;
class WdgTreeViewScalable;

class OknoEdycjiPaskaNarzedzi : public OknoModalne {
public:
    OknoEdycjiPaskaNarzedzi();
    std::string_view className() const override { return "OKNOEDYCJIPASKANARZEDZI"; }

    static constexpr const char *kMagazyn = "Pasek Narzedzi";
    static constexpr const char *kSekcja = "Pasek Narzędzi";
    static constexpr const char *kPelnaLista = "Osiągnięto maksymalną liczbę ikon na pasku narzędzi.";
    static constexpr const char *kSeparator = "Separator";
    // "Przycisk 3": the key of slot 3.
    static std::string kluczSlotu(int slot);

    // Builds, fills and shows the window; does not wait for it.
    bool init() override;

    // Opens the function picker; false when the list is full.
    bool dodaj();
    // Appends an entry and selects it; false when the list is full (the
    // message is shown unless quiet).
    bool wstaw(const std::string &caption, const std::string &macro, int icon, bool quiet = false);
    bool przesunWGore();
    bool przesunWDol();
    bool usun();
    // Writes the list to the store and rebuilds the toolbar; false, the user
    // told why, when the list was not saved.
    bool zapisz();
    int maxIlosc() const;
    int ilosc() const;

    struct Wpis {
        std::string caption;
        std::string cargo;
        int icon = 1;
    };
    // The entries in toolbar order.
    std::vector<Wpis> wpisy() const;
    // The selected entry from 1, 0 for none.
    int zaznaczony() const;
    void zaznacz(int position);
    WdgTreeViewScalable *drzewo() const { return m_drzewo; }
    // The open function picker, if any.
    Window *wybor() const { return m_wybor.get(); }

    // Pops up the edit menu at the toolbar's edit button: one item,
    // "~Edytuj", which opens the editor. Returns the menu. Without a button
    // (a call by name) the editor opens at once and nullptr is returned.
    static WdgCustomMenu *dodajUsun(Widget *button);
    // Stores the name in the first empty slot, saves, rebuilds the toolbar.
    static void dodajElement(const std::string &name);
    // Removes the first slot holding the name; later slots move up one.
    static void usunElement(const std::string &name);

private:
    void wczytaj();
    // Why the list is not whole, for the user.
    std::string niewczytanyPasek() const;
    void zamknijWybor(bool accept);
    // Shows `lista` as the entries and selects the one at `position`.
    void pokaz(const std::vector<Wpis> &lista, int position);

    WdgTreeViewScalable *m_drzewo = nullptr;
    std::shared_ptr<Window> m_wybor;
    std::shared_ptr<Window> m_zamknietyWybor;
    int m_obszarWyboru = 0;
    // Why the stored list could not be read whole; empty when it was. Such
    // a list is never saved: the slots not read would be lost.
    std::string m_niewczytane;
};

} // namespace zv
