// Base of every single-record editor. The subclass builds its fields into
// the numbered array Pole and implements the hooks; the base owns the order
// in which they run, the table's work area, the buttons and the closing.
//
// Life cycle (transitions with the function behind them):
//
//   OPENING --init()-------> TworzPola; the base opens WewnetrznyZbior in a
//                            work area of its own when it was given none;
//                            the record Rekord becomes current; WypelnijPola;
//                            the record remembered as read; show,
//                            focus on Pole[PierwszePole]            -> EDITING
//   EDITING --zatwierdz()--> (1) PolaWypelnione false                -> EDITING
//                            (2) IstniejeKluczSQL names another
//                                record (unless KluczPowtarzalny)    -> EDITING
//                            (3) Rekord 0: a blank record is appended,
//                                current and locked; refused         -> EDITING
//                            (4) ZapiszZmiany false (or an error):
//                                the failure is reported (with the
//                                error's cause when it names one), the blank
//                                record of (3) is removed, the input
//                                stays in the fields                 -> EDITING
//                            (5) browser refreshed, bNaKoniec, destroy -> CLOSED
//   EDITING --anuluj() / close request--> SaZmiany true and the user
//                            declines to drop the changes           -> EDITING
//                            otherwise bNaKoniec, destroy           -> CLOSED
//   EDITING --przejdz()----> (Poruszanie) the same question as anuluj, then
//                            another record, WypelnijPola, the
//                            record remembered as read              -> EDITING
//
// Invariants: (1) a record is written only by ZapiszZmiany, under the lock
// it takes; (2) a save that fails never looks like one that worked: the
// user is told and the window stays open with what they typed; (2a) an
// editor that checks the record it read (sprawdzOdczytanyRekord) never
// writes over what another workstation saved or deleted since; (3)
// bNaKoniec runs once, on every way out; (4) a work area the base opened
// closes with the window.
#pragma once

#include "platform/ui/Field.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zv {

class Browser;
class Table;
class OknoEdycji;

// Asks before unsaved changes go ("Wprowadzone zmiany nie zostały
// zapisane. ..."): true when the user lets them go.
bool porzucicZmiany();

// The window's size; assigning it resizes the window at once, so that the
// form can be laid out from it inside TworzPola.
class WindowSize {
public:
    explicit WindowSize(Window &window) : m_window(window) {}
    WindowSize &operator=(Size size);
    operator Size() const { return m_window.currentSize(); }
    int width() const { return m_window.currentSize().width; }
    int height() const { return m_window.currentSize().height; }

private:
    Window &m_window;
};

class OknoEdycji : public Window {
public:
    // `workArea` 0: the base opens WewnetrznyZbior (or, when that is empty,
    // works on the current area). `record` 0: a new record; -1: none given
    // (TworzPola may set Rekord, else the area's current record is edited).
    // `browser` is refreshed after a save.
    OknoEdycji(std::string title, int workArea = 0, long record = -1, Browser *browser = nullptr);
    ~OknoEdycji() override;
    std::string_view className() const override { return "OKNOEDYCJI"; }

    bool init() override;

    // ---- Members the subclass sets in TworzPola ----
    WindowSize Rozmiar{*this};
    std::string WewnetrznyZbior;
    long Rekord;
    // Fields by number from 1; Pole[0] stays empty. utworzPola(n) makes n slots.
    std::vector<Field *> Pole;
    void utworzPola(int count) { Pole.assign(static_cast<std::size_t>(count) + 1, nullptr); }
    // Buttons from 1: [1] accept, [2] cancel (made by the base before
    // TworzPola); a subclass may move, remove or append buttons.
    std::vector<PrzyciskZIkona *> Przycisk;
    bool Poruszanie = true;
    bool KluczPowtarzalny = false;
    int PierwszePole = 1;
    // Run once when the editor ends, however it ends.
    std::function<void()> bNaKoniec;
    // The work area of the edited record.
    int WorkSpace = 0;

    // ---- Services for the subclass ----
    // Tells the user why the field is refused and puts the focus on it,
    // bringing its tab to the front.
    void NieprawidlowePole(const std::string &message, int field);
    // Puts the focus on a field, bringing every tab it sits on to the front.
    void focusField(Field *field);
    // False, the user told and led to the field, while a date field holds
    // text typed that is no date.
    bool typedDatesAreDates();
    // Lays Przycisk out in a row along the bottom edge.
    void organizujPrzyciski();
    void wylaczPrzyciskiPoruszania();
    Browser *browser() const { return m_browser; }

    // ---- Actions (the accept and cancel buttons run these) ----
    void zatwierdz();
    void anuluj();
    enum class Move { First, Previous, Next, Last };
    void przejdz(Move move);

    Field *fieldByNumber(int n) override;
    int fieldCount() const override { return Pole.empty() ? 0 : static_cast<int>(Pole.size()) - 1; }
    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;
    // Enter in a one-line field moves to the next field, as data-entry
    // programs do, and on the last one presses the accepting button; false
    // when the focus is in no such field.
    bool enterInField();
    void onWindowDestroyed() override;

protected:
    // After a save that failed: the record on disk as it was before it, a
    // new one gone, the table opened again when its write failed.
    // The first failure of those steps, to be told with the save's own.
    Status forgetFailedSave(Table &table, uint32_t appended = 0);

    // ---- What another workstation saved while the window was open ----
    // The base remembers the edited record as WypelnijPola left it (its
    // deleted flag and every field's stored bytes). A save calls
    // sprawdzOdczytanyRekord under the record's lock, which reads the record
    // again, before it writes anything: a record another workstation changed
    // or deleted since is refused by a RuntimeError naming the cause, so the
    // input stays in the window. Once the record is written, still under the
    // lock, the save calls zapamietajRekord so that its next save compares
    // with what it wrote.
    void zapamietajRekord();
    // The base syncs what a save wrote once ZapiszZmiany returns; a save
    // that shows something as saved before that (a title, a list, a
    // notice) calls this first. A failed sync is a RuntimeError naming
    // its cause. Nothing to do costs no sync.
    void syncWhatWasSaved();
    // Locks the current record of `record` for a save; a lock refused (by
    // another workstation holding the record, or an error) is a RuntimeError
    // naming the cause, with nothing locked.
    void zablokujRekord(Table &record) const;
    void sprawdzOdczytanyRekord(const Table &record) const;
    // The same check for a save that writes only the fields `pola` names:
    // a record deleted since, or one of those fields changed since, refuses
    // the save; what another workstation (or this one, through another
    // window) wrote into the record's other fields cannot be lost by it and
    // stays as written.
    void sprawdzOdczytanyRekord(const Table &record, const std::vector<std::string> &pola) const;
    // The whole save of an editor that writes only its own record, by the
    // steps above: to the record read, its lock, the check, then `pola`
    // puts the fields and flushes, and the record is remembered. False when
    // the record is gone from the work area; any failure leaves the record
    // on disk as it was and is a RuntimeError naming the cause.
    bool zapiszRekord(const std::function<Status(Table &)> &pola);
    // How the refusal names the record: "zmienił dane firmy", "usunął dane
    // firmy" (each after "Inny użytkownik", before "po otwarciu okna") and
    // the data to open again ("dane firmy").
    struct OpisRekordu {
        std::string zmieniony;
        std::string usuniety;
        std::string otworz;
    };
    virtual OpisRekordu opisRekordu() const;
    // ---- Hooks, in the order the base calls them ----
    virtual void TworzPola() = 0;      // build the widgets into Pole; set Rozmiar
    virtual void WypelnijPola() = 0;   // current record -> fields (no events fire)
    virtual bool PolaWypelnione() = 0; // checks in order; a failure calls NieprawidlowePole
    virtual bool ZapiszZmiany() = 0;   // fields -> record under a record lock; false if not saved
    virtual bool SaZmiany() = 0;       // does any field differ from the record?
    // A condition ("ROK_KS=2024") no other record may meet; "" for no test.
    virtual std::string IstniejeKluczSQL() { return {}; }
    // What the user is told when IstniejeKluczSQL names another record.
    virtual std::string tekstDuplikatu() const;
    // The window got the input focus.
    virtual void setInputFocus() {}

    void closeRequested() override;

private:
    [[noreturn]] void odmowZapisu(const Table &record) const;
    // Whether another record holds the key; the failure of the look-up.
    Result<bool> duplicateExists(const std::string &condition);
    Status reopenTable();
    bool selectWorkSpace();
    void finish();

    int m_givenArea;
    Browser *m_browser;
    int m_ownArea = 0;
    bool m_finished = false;
    // The record as read or last saved; empty for a new one.
    std::string m_readRecord;
    std::vector<PrzyciskZIkona *> m_navigation;
};

} // namespace zv
