#include "partners/PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika.h"

namespace zv {

KomorkaZwijana::KomorkaZwijana(PrzegladarkaEdytowalna *browser, Point cell)
    : PoleZwijane(browser, {}, {}), m_target{browser, cell.x, cell.y}
{}

bool KomorkaZwijana::userInput(const EventParam &value)
{
    const bool ok = PoleZwijane::userInput(value);
    if (ok && position() > 0)
        m_target.write(Value(position() + nShift));
    if (m_target.browser)
        m_target.browser->refreshAll();
    return ok;
}

PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika::PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika(
    Widget *parent, Point pos, Size size, ArrayRef rows)
    : PrzegladarkaEdytowalna(parent, pos, size), aMapaZdrowotneLicz(ZUSWSPOLNIKA::MapaZdrowotneLicz())
{
    nWiersze = 2;
    aArray = rows ? std::move(rows) : std::make_shared<Array>();
    lZmiennaIloscWierszy = false;
    const int variantElement = aKolumnaWiersza[1];
    addColumn(
        [](const Value &row) -> Value {
            return row.isArray() && !row.asArray().empty() ? row.asArray()[0] : Value();
        },
        4, "Miesiąc");
    addColumn(
        [this, variantElement](const Value &row) -> Value {
            if (!row.isArray() || static_cast<int>(row.asArray().size()) < variantElement)
                return Value("");
            const Value &v = row.asArray()[static_cast<std::size_t>(variantElement - 1)];
            const int variant = v.isNumber() ? static_cast<int>(v.asNumber().toInteger()) : 0;
            return Value(Mapowanie::opis(variant, aMapaZdrowotneLicz));
        },
        20, "Składka zdrowotna");
    setLeftFrozen({1});
    przeskaluj();
    refreshAll();
}

Field *PrzegladarkaUstawienUbezpieczeniaZdrowotnegoWspolnika::edytuj(Point cell)
{
    if (cell.y != 2)
        return nullptr;
    auto *editor = make<KomorkaZwijana>(this, cell);
    editor->nShift = -1;
    for (std::size_t k = 0; k < aMapaZdrowotneLicz.size(); ++k)
        editor->addItem(Mapowanie::opis(static_cast<int>(k), aMapaZdrowotneLicz));
    editor->ustawZwrot(nPos(), aKolumnaWiersza[1]);
    const Value row = wiersz();
    const int element = aKolumnaWiersza[1];
    int current = 0;
    if (row.isArray() && static_cast<int>(row.asArray().size()) >= element) {
        const Value &v = row.asArray()[static_cast<std::size_t>(element - 1)];
        if (v.isNumber())
            current = static_cast<int>(v.asNumber().toInteger());
    }
    editor->ustawDana(Value(current + 1));
    return editor;
}

} // namespace zv
