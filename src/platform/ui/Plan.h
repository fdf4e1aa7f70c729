// Base of every list window over one table: a browser in a work area of its
// own (its highlighted row is that area's current record), a button frame
// with function keys, and the actions new, edit, print and delete. Edit and
// delete do nothing on an empty list.
//
// A subclass's init() calls Init(...) first (false: the window refuses to
// open), creates the browser with utworzPrzegladarke, its columns and its
// buttons, and sets oOknoEdycji to open its record editor.
#pragma once

#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class ProstaPrzegladarka;
class PrzyciskZIkona;
class RamkaPrzyciskow;

class Plan : public Window {
public:
    // Opens the record editor: title, work area, record (0 new), browser.
    using EditorOpener =
        std::function<void(const std::string &title, int area, long record, ProstaPrzegladarka *)>;

    Plan();
    std::string_view className() const override { return "PLAN"; }

    // Sets the window up; false when it must not open. In the network edition
    // the user needs the right `Otworzenie okna "<nazwaOkna()>"`; without it
    // the failure box says so and the window does not open.
    bool Init(Window *parent, Size size, std::string title, int icon = 0);
    // The list over `table` at {x, y} above the button frame, filling the window.
    ProstaPrzegladarka *utworzPrzegladarke(std::string table, Point pos = {5, 57}, Size size = {});
    // The name of the window in rights texts.
    virtual std::string nazwaOkna() const { return title(); }
    // Choosing a row of the list (double click, Enter) runs this button's
    // action, so that in the network edition it needs the button's right as
    // a press does. Further calls name more buttons with that same action.
    void wyborWierszaJak(PrzyciskZIkona *button);
    // The buttons whose action the row choice runs, in the order named.
    const std::vector<PrzyciskZIkona *> &przyciskiWyboruWiersza() const { return m_rowChoiceButtons; }

    ProstaPrzegladarka *Przegladarka = nullptr;
    int WorkSpace = 0;
    RamkaPrzyciskow *Ramka = nullptr;
    EditorOpener oOknoEdycji;
    std::string cTabela;

    // ---- Actions ----
    void nowy(const std::string &title);
    void edytuj(const std::string &title);
    // Prints the rows to a PDF file opened in the desktop's viewer.
    void drukuj();
    // Asks `question` (a default one when empty) and deletes the highlighted record.
    void usun(const std::string &question = {});
    // Deletes the work area's current record under its lock, and puts the
    // deletion on the disk before the list shows the record gone. A record
    // held by another workstation is left, and `lockedText` said; a write or
    // sync that fails is told. Whether the record was deleted (false only
    // when it was left).
    bool deleteCurrentRecord(const std::string &lockedText);
    bool isEmpty() const;

private:
    std::vector<PrzyciskZIkona *> m_rowChoiceButtons;
};

} // namespace zv
