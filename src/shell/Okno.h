// The main window: the application's frame with its desktop background, the
// "~Program", "~Okna" and "Pomo~c" menus, the toolbar with its status
// indicators, switching to open windows, closing windows by class and the
// count of open windows that whole-database work tests. One per run, held
// by the global GOkno.
#pragma once

#include "platform/runtime/Status.h"
#include "platform/ui/OknoModalne.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgToolbar.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

class PublicNames;

class Okno : public GlowneOkno {
public:
    explicit Okno(bool lCreate = true, std::string cKolor = {});
    std::string_view className() const override { return "OKNO"; }

    // The main window in GOkno, or null.
    static std::shared_ptr<Okno> glowne();
    // Puts the window into GOkno (null empties it).
    static void ustawGlowne(const std::shared_ptr<Okno> &window);

    bool init() override;
    void Create();
    Okno &Show();
    void Destroy();
    Okno &StworzMenu();
    // True when the caller must open a new window of that class; false when
    // an open one (other than `self`) was brought to the front instead.
    bool Przelacz(std::string_view windowClass, const Window *self = nullptr);
    // Closes every open window of the given classes, as the user would.
    Okno &Zamknij(const std::vector<std::string> &classes);
    int IloscOkien() const override;
    // The toolbar follows a change of the button size.
    void drawingAreaResize();
    void barcode(const std::string &cKod);
    // The side panel: shown, the drawing area moves right of it; hidden,
    // the drawing area takes the frame's width again.
    void ShowMenu();
    void HideMenu();
    // In the tabbed interface the front tab gets the focus: its window's
    // list (Przegladarka) when it has one, else the window; otherwise, or
    // without an open tab, the base's rule.
    void setInputFocus() override;

    void zaladujPasekNarzedzi();
    static void uruchomZPaskaNarzedzi(std::string_view encoded);
    void Aktualizuj();
    Okno &ustawNotatki();
    void zmienUwzglednienieDokumentow();

    // Desktop background: a colour (-1 when none), else a picture file, else
    // the built-in picture (bitmapaTla "#10").
    int colorBG = -1;
    std::string bitmapaTla;
    WdgMenuBar *menuBar() const { return m_menuBar; }

    WdgToolbar *oToolbar = nullptr;
    WdgToolbarPushButton *oToolbarEditButton = nullptr;
    // The left group as it shows: each button's hint, "|" for a separator.
    std::vector<std::string> lewaGrupa() const;
    // The context labels as they show: period, warehouse, register, notes
    // ("" for a label the toolbar does not have).
    std::vector<std::string> etykiety() const;
    // How many times the toolbar was laid out again by a refresh, and how
    // many times it was built.
    int ileUkladowPaska() const { return m_uklady; }
    int ileBudowPaska() const { return m_budowy; }

protected:
    // Closing the frame ends the program, as "~Zakończ" does.
    void closeRequested() override;

private:
    WdgToolbarStatic *etykieta(const std::string &text, int width, int font, bool autoSize);
    void odswiezEtykiete(WdgToolbarStatic *label, const std::string &text, bool &changed);
    void pokazUwzglednienie(bool on);
    // The side panel and its bar as tall as the drawing area beside them.
    void dopasujPanel();
    // Notes that cannot be shown are named, once for each fault.
    void tellUnreadableNotes(const Status &why);

    bool m_create;
    std::string m_kolor;
    WdgMenuBar *m_menuBar = nullptr;
    WdgToolbarStatic *oOkres = nullptr;
    WdgToolbarStatic *oMagazyn = nullptr;
    WdgToolbarStatic *oEwidencja = nullptr;
    WdgToolbarStatic *oNotatki = nullptr;
    WdgToolbarStatic *oUwzgledniajDokumentyWykrzyknik = nullptr;
    WdgToolbarPushButton *oUwzgledniajDokumentyNiezaksiegowane = nullptr;
    WdgToolbarStatic *oUwzgledniajDokumentyPlus = nullptr;
    WdgToolbarPushButton *oUwzgledniajDokumentyZaksiegowane = nullptr;
    bool lPokazanoPowiadomienieDotyczaceDokumentowNiezaksiegowanych = false;
    std::vector<Widget *> m_lewa; // the left group; null for a separator
    int m_uklady = 0;
    int m_budowy = 0;
    std::string m_notesFault; // the notes' fault told last
};

// The context texts of the indicators, from the session's globals.
std::string tekstOkresuBiezacego();
std::string tekstMagazynu();
std::string tekstEwidencji();
std::string tytulOkna();

// Registers OKNO, OKNOKREATORA and OKNOKREATORAMODALNE.
void registerShellPublicNames(PublicNames &names);

} // namespace zv
