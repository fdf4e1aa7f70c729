// The list window "Wspólnicy" over the year's owners and partners (WSPOLNIK),
// the daily share-sum check and the share histories told in words.
//
// The check's result lives in two class variables shared by every list
// window and the partner editor's save; a list window shows a warning strip
// while the last check found a day whose shares do not add up to 100 %.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Decimal.h"
#include "platform/ui/Plan.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class Browser;
class PrzyciskZIkona;
class WdgCustomMenu;
class WdgStaticScalable;

class PlanWspolnikow : public Plan {
public:
    explicit PlanWspolnikow(Window *parent = nullptr);
    std::string_view className() const override { return "PLANWSPOLNIKOW"; }
    bool init() override;
    // Opens and shows the list; null when it did not open.
    static std::shared_ptr<PlanWspolnikow> otworz(Window *parent = nullptr);

    // ---- Class variables and class operations ----
    static bool lUdzialyWspolnikowNieSumujaSie;
    static std::string cUdzialyWspolnikowNieSumujaSie;
    static void initClass();
    // Checks every day of RokKsiegowy: the shares of all WSPOLNIK records must
    // add up to 100 ± tolerance. Returns one text per failing day, in date
    // order, and sets the two class variables. The caller's work area and
    // record stay as they were.
    static std::vector<std::string> SprawdzSumeUdzialow(const Decimal &tolerance = Decimal::fromUnits(1, 2));
    static std::string OpisUdzialowNaturalnie(const std::array<Decimal, 12> &udzial,
                                              const std::array<std::string, 12> &zmiana);
    static std::string FormatZakresNaturalny(const Decimal &share, Date first, Date last);
    static std::string FormatDataNaturalna(Date date);
    static std::string UdzialSlownie(const Decimal &share);

    // ---- The list window ----
    // The share column's text of the current record of the current area.
    std::string Udzial() const;
    void showInfo(int strip, bool show);
    void drawingAreaResize();
    void Drukuj(std::optional<int> what = std::nullopt);
    void DRUKUJWSPOLNIKA();
    void stawkiIWspolczynniki();
    void usun();

    // The info strips above the list (one: the share warning).
    std::vector<WdgStaticScalable *> aInfo;
    // Room the visible strips take from the list, 30 px each.
    int Odleglosc = 0;
    WdgCustomMenu *menuDruku() const { return m_menuDruku; }

    static constexpr const char *kOstrzezenie = "Udział wspólników nie sumuje się do 100%";
    static constexpr const char *kPytanieUsun = "Czy jesteś pewien, że chcesz usunąć wspólnika?";

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

private:
    void edytujBiezacy();
    // Lets the strip follow the share check once the editor opened from the
    // list ends.
    void sledzEdytor(const std::shared_ptr<Window> &editor);
    Window *m_parent;
    WdgCustomMenu *m_menuDruku = nullptr;
};

// The owner entry: opens the partner editor on a new record when the year
// has no owner, on the only record when it has one, and the partner list
// otherwise. It keeps nothing of the window it opened.
class PlanWlasciciela {
public:
    explicit PlanWlasciciela(std::optional<bool> allowAdd = std::nullopt, int tab = 0);
    // The editor opened (empty when the list opened or the editor refused).
    std::shared_ptr<Window> oEdytor;
    std::shared_ptr<PlanWspolnikow> oLista;
};

// Public names of the partner windows and classes.
class PublicNames;
void registerPartnersPublicNames(PublicNames &names);

} // namespace zv
