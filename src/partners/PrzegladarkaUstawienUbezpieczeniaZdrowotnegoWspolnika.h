// An editable two-column browser over an owner's month rows: the month and
// the health-contribution variant chosen for it, changed through a
// drop-down cell. The variants and the row element holding the variant are
// the owner contribution table's. Edits change the creator's array itself.
#pragma once

#include "platform/libs/payroll/ZUSWspolnika.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"

#include <array>

namespace zv {

// A drop-down cell editor: the chosen item's position plus nShift is written
// into element `element` of row `row` of its browser.
class KomorkaZwijana : public PoleZwijane {
public:
    KomorkaZwijana(PrzegladarkaEdytowalna *browser, Point cell);
    std::string_view className() const override { return "KOMORKAZWIJANA"; }
    int nShift = 0;
    void ustawZwrot(int row, int element) { m_target.row = row, m_target.column = element; }

protected:
    bool userInput(const EventParam &value) override;

private:
    CellTarget m_target;
};

class PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika : public PrzegladarkaEdytowalna {
public:
    // Built and ready over `rows` (kept, not copied).
    PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika(Widget *parent, Point pos, Size size,
                                                          ArrayRef rows);
    std::string_view className() const override
    {
        return "PRZEGLADARKAUSTAWIENUBEZPIECZENIAZDROWOTNEGOWSPOLNIKA";
    }

    // Row elements shown in columns 1 and 2.
    std::array<int, 2> aKolumnaWiersza{1, ZUSWSPOLNIKA::KolumnaZdrowotneLicz()};
    MapaWartosci aMapaZdrowotneLicz;
    // Settings a creator may keep here; the browser neither sets nor reads them.
    Value ksiegowanieSkladekZUSDoPKPiR, ksiegowanieSkladekZdrowotneDoPKPiR,
        dodawanieSkladekZdrowotnychDoKosztow, skladkiOdliczaneWDanymMiesiacu, nieObliczajZdrowotnego,
        wakacjeZUS, wakacjeZUSzwolnienieZchorobowego;

    bool hScroll = false;
    bool vScroll = false;

    Value pustyWiersz() override { return Value(Array{Value(""), Value(0)}); }
    bool pelnyWiersz(int) override { return true; }

protected:
    Field *edytuj(Point cell) override;
};

} // namespace zv
