#include "platform/ui/Przegladarka.h"

#include "platform/ui/ListPrint.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace zv {

Przegladarka::Przegladarka(Widget *parent, Point pos, Size size) : Browser(parent, pos, size) {}

void Przegladarka::addColumn(std::function<Value(const Value &)> block, int width, std::string heading,
                             std::string type)
{
    m_columns.push_back(std::move(block));
    m_columnInfo.push_back({std::move(heading), width});
    m_types.push_back(std::move(type));
    notify(Aspect::Rows);
}

Value Przegladarka::wiersz() const
{
    return nPos() >= 1 && nPos() <= rowCount() ? (*aArray)[nPos() - 1] : Value();
}

Value Przegladarka::cell(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > columnCount() || !m_columns[column - 1])
        return {};
    return m_columns[column - 1]((*aArray)[row - 1]);
}

std::vector<Value> Przegladarka::rowValues(int row)
{
    std::vector<Value> cells;
    for (int c = 1; c <= columnCount(); ++c)
        cells.push_back(cell(row, c));
    return cells;
}

std::vector<std::string> Przegladarka::rowTexts(int row)
{
    return cellTexts(rowValues(row));
}

void Przegladarka::przeskalujProporcjonalnie()
{
    int total = 0;
    for (const auto &c : m_columnInfo)
        total += c.width;
    if (total <= 0 || currentSize().width <= 0)
        return;
    notify(Aspect::Geometry);
}

void Przegladarka::drukuj(const std::string &title)
{
    Result<std::string> printed = printList(*this, title.empty() && window() ? window()->title() : title);
    if (!printed)
        NIEPOWODZENIE("Nie udało się wydrukować listy.\r\n" + printed.status().message());
}

} // namespace zv
