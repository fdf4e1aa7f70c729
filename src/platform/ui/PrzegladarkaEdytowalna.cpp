#include "platform/ui/PrzegladarkaEdytowalna.h"

#include "platform/ui/KeyCodes.h"

#include <algorithm>

namespace zv {

void CellTarget::write(const Value &value) const
{
    if (!browser || row < 1 || row > browser->rowCount())
        return;
    Value &line = (*browser->aArray)[row - 1];
    if (!line.isArray() || column < 1 || column > static_cast<int>(line.asArray().size()))
        return;
    line.asArray()[column - 1] = value;
}

KomorkaTekstowa::KomorkaTekstowa(PrzegladarkaEdytowalna *browser, Point cell, int maxLength)
    : PoleTekstowe(browser, {}, {}, maxLength), m_target{browser, cell.x, cell.y}
{}

bool KomorkaTekstowa::userInput(const EventParam &value)
{
    if (!value.isText())
        return false;
    // The value is in the array before bZmiana runs.
    auto callback = bZmiana;
    bZmiana = nullptr;
    bool ok = PoleTekstowe::userInput(value);
    bZmiana = callback;
    m_target.write(Value(pobierzDana()));
    if (ok && callback)
        callback();
    if (m_target.browser)
        m_target.browser->update();
    return ok;
}

KomorkaZaznaczenia::KomorkaZaznaczenia(PrzegladarkaEdytowalna *browser, Point cell)
    : PoleZaznaczenia(browser, {}, {}), m_target{browser, cell.x, cell.y}
{}

bool KomorkaZaznaczenia::userInput(const EventParam &value)
{
    if (!value.isBool())
        return false;
    ustawDana(value.toBool());
    m_target.write(Value(pobierzDana()));
    if (bZmiana) {
        auto callback = bZmiana;
        callback();
    }
    if (m_target.browser)
        m_target.browser->update();
    return true;
}

PrzegladarkaEdytowalna::PrzegladarkaEdytowalna(Widget *parent, Point pos, Size size)
    : Przegladarka(parent, pos, size)
{}

void PrzegladarkaEdytowalna::update()
{
    if (lZmiennaIloscWierszy && aArray) {
        int last = rowCount();
        if (last == 0 || pelnyWiersz(last))
            aArray->push_back(pustyWiersz());
    }
    refreshAll();
}

std::pair<Point, Size> PrzegladarkaEdytowalna::cellGeometry(int row, int column) const
{
    // A character's width, the room around a cell's text, a line's height.
    constexpr int kCharacter = 7;
    constexpr int kPadding = 12;
    constexpr int kLine = 20;
    const std::vector<int> widths = columnWidths();
    int x = 0;
    for (int c = 1; c < column && c <= static_cast<int>(widths.size()); ++c)
        x += widths[static_cast<std::size_t>(c - 1)] * kCharacter + kPadding;
    const int width = column >= 1 && column <= static_cast<int>(widths.size())
                          ? widths[static_cast<std::size_t>(column - 1)] * kCharacter + kPadding
                          : kLine;
    // The row's line under the headings; a row further down than the list
    // reaches is scrolled into its last line.
    const int height = currentSize().height;
    const int lines = std::max(1, height / kLine - 1);
    const int line = std::clamp(row, 1, lines);
    return {Point{x, std::max(0, height - (line + 1) * kLine)}, Size{width, kLine}};
}

void PrzegladarkaEdytowalna::editCell(int row, int column)
{
    if (row < 1 || row > rowCount() || column < 1)
        return;
    if (m_editor && !m_editor->isDestroyed())
        m_editor->destroy();
    idzDo(row);
    colPos = column;
    m_editor = edytuj({row, column});
    if (m_editor) {
        m_editedCell = {row, column};
        const auto [pos, size] = cellGeometry(row, column);
        m_editor->setPos(pos);
        m_editor->setSize(size);
        m_editor->create();
        m_editor->setFocus();
    }
}

bool PrzegladarkaEdytowalna::handleEvent(int code, const EventParam &mp1, const EventParam &mp2)
{
    // Activating a row edits its current cell; mp2 may name another column.
    if (code == ev::kItemSelected && isUsable()) {
        std::vector<std::int64_t> cell = mp2.toList();
        if (cell.size() == 2)
            editCell(static_cast<int>(cell[0]), static_cast<int>(cell[1]));
        else
            editCell(nPos(), colPos);
        return Przegladarka::handleEvent(code, mp1, mp2);
    }
    // Esc in an open cell editor leaves the cell as it stands (a tick
    // already taken stays) and the focus goes back to the list; only then
    // does Esc reach the window.
    if (code == ev::kKeyboard && static_cast<int>(mp1.toNumber()) == keys::kEscape && m_editor &&
        !m_editor->isDestroyed() && m_editor->hasFocus()) {
        m_editor->destroy();
        m_editor = nullptr;
        setFocus();
        return true;
    }
    return Przegladarka::handleEvent(code, mp1, mp2);
}

} // namespace zv
