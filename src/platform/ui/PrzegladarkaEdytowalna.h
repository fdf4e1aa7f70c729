// An array list whose cells can be edited. Activating a cell asks the
// subclass's edytuj for a cell editor (a text or check-box cell placed over
// the cell); the editor writes the user's value back into aArray before its
// bZmiana runs. With lZmiennaIloscWierszy the list grows a blank row
// (pustyWiersz) when the last row has been filled (pelnyWiersz).
#pragma once

#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/Przegladarka.h"

#include <utility>

namespace zv {

class PrzegladarkaEdytowalna;

// Where an editor writes back: element `column` of row `row` (both from 1).
struct CellTarget {
    PrzegladarkaEdytowalna *browser = nullptr;
    int row = 0;
    int column = 0;
    void write(const Value &value) const;
};

class KomorkaTekstowa : public PoleTekstowe {
public:
    KomorkaTekstowa(PrzegladarkaEdytowalna *browser, Point cell, int maxLength = 255);
    std::string_view className() const override { return "KOMORKATEKSTOWA"; }
    void ustawZwrot(int row, int element) { m_target.row = row, m_target.column = element; }

protected:
    bool userInput(const EventParam &value) override;

private:
    CellTarget m_target;
};

class KomorkaZaznaczenia : public PoleZaznaczenia {
public:
    KomorkaZaznaczenia(PrzegladarkaEdytowalna *browser, Point cell);
    std::string_view className() const override { return "KOMORKAZAZNACZENIA"; }
    void ustawZwrot(int row, int element) { m_target.row = row, m_target.column = element; }
    std::function<void()> bZmiana;

protected:
    bool userInput(const EventParam &value) override;

private:
    CellTarget m_target;
};

class PrzegladarkaEdytowalna : public Przegladarka {
public:
    PrzegladarkaEdytowalna(Widget *parent, Point pos, Size size);
    std::string_view className() const override { return "PRZEGLADARKAEDYTOWALNA"; }

    bool lZmiennaIloscWierszy = false;
    // The current column from 1.
    int colPos = 1;
    std::function<int(int row)> colorBlock;
    void setLeftFrozen(std::vector<int> columns) { m_frozen = std::move(columns); }
    void przeskaluj() { notify(Aspect::Geometry); }
    // The data changed from code: draw again and grow a blank row if due.
    void update();

    // The cell editor that is open, if any, and its cell {row, column}.
    Field *editor() const { return m_editor; }
    Point editedCell() const { return m_editedCell; }
    // Opens the editor of a cell (as activating it does), over the cell.
    void editCell(int row, int column);
    // Where a cell {row, column} stands in the list (lower-left corner, y
    // upwards) and its size, as the list is laid out without a front-end of
    // its own: one line a row under a line of headings, the columns as wide
    // as their characters ask. A front-end that draws the list places the
    // editor over the cell as it draws it.
    std::pair<Point, Size> cellGeometry(int row, int column) const;

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

protected:
    // A cell editor for {row, column}, made with this list as parent; nullptr
    // when the cell is not editable.
    virtual Field *edytuj(Point cell)
    {
        (void)cell;
        return nullptr;
    }
    // A blank row appended when the last row is full.
    virtual Value pustyWiersz() { return {}; }
    virtual bool pelnyWiersz(int row)
    {
        (void)row;
        return false;
    }
    virtual int kolorWiersza(int row)
    {
        (void)row;
        return -1;
    }

private:
    friend struct CellTarget;
    Field *m_editor = nullptr;
    Point m_editedCell;
    std::vector<int> m_frozen;
};

} // namespace zv
