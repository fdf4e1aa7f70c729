#include "platform/ui/ProstaPrzegladarka.h"

#include "platform/db/TableWalk.h"
#include "platform/db/Xbase.h"
#include "platform/runtime/Diagnostyka.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Messages.h"

namespace zv {

std::function<Value()> BLOKPOLA(std::string field)
{
    return [field = std::move(field)]() -> Value {
        Table *table = tablePool().table();
        return table ? table->get(field) : Value();
    };
}

ProstaPrzegladarka::ProstaPrzegladarka(Widget *parent, Point pos, Size size, std::string table)
    : Browser(parent, pos, size)
{
    int area = OTWORZZBIOR(table);
    m_area = area > 0 ? area : 0;
    refreshAll();
}

ProstaPrzegladarka::~ProstaPrzegladarka() = default;

void ProstaPrzegladarka::onWindowDestroyed()
{
    if (m_area > 0) {
        const Status closed = tablePool().close(m_area);
        m_area = 0;
        if (!closed)
            NIEPOWODZENIE("Nie udało się zamknąć zbioru listy.\r\n" + closed.message());
    }
    m_recnos.clear();
}

void ProstaPrzegladarka::addColumn(std::function<Value()> block, int width, std::string heading)
{
    m_columns.push_back(std::move(block));
    m_columnInfo.push_back({std::move(heading), width});
    notify(Aspect::Rows);
}

uint32_t ProstaPrzegladarka::recnoOf(int row) const
{
    return row >= 1 && row <= rowCount() ? m_recnos[row - 1] : 0;
}

void ProstaPrzegladarka::refreshAll()
{
    m_recnos.clear();
    Table *table = m_area > 0 ? tablePool().table(m_area) : nullptr;
    if (!table) {
        idzDo(0);
        return;
    }
    uint32_t current = table->eof() ? 0 : table->recno();
    // The table's own view (order, deleted rows hidden) decides the rows.
    Status read = table->refresh();
    if (read)
        read = walkTable(*table, [&] { m_recnos.push_back(table->recno()); });
    if (!read) {
        // A list cut short would look whole: the user is told it is not.
        NIEPOWODZENIE("Nie można odczytać listy: " + read.message());
    }
    int row = 0;
    for (std::size_t i = 0; i < m_recnos.size(); ++i) {
        if (m_recnos[i] == current)
            row = static_cast<int>(i) + 1;
    }
    if (row == 0 && !m_recnos.empty())
        row = std::min(std::max(nPos(), 1), rowCount());
    if (row > 0)
        idzDo(row);
    else {
        // An empty list leaves the area at its end, where edits append.
        if (Status s = table->goTo(table->recordCount() + 1); !s)
            NIEPOWODZENIE("Nie można odczytać listy: " + s.message());
        Browser::refreshAll();
    }
}

void ProstaPrzegladarka::skoczNaKoniec()
{
    idzDo(rowCount());
}

void ProstaPrzegladarka::rowChanged(int row)
{
    if (Table *table = m_area > 0 ? tablePool().table(m_area) : nullptr)
        if (Status read = table->goTo(recnoOf(row)); !read)
            NIEPOWODZENIE("Nie można odczytać rekordu " + std::to_string(recnoOf(row)) + ".\r\n" +
                          read.message());
}

std::vector<std::string> ProstaPrzegladarka::rowTexts(int row)
{
    return cellTexts(rowValues(row));
}

std::vector<Value> ProstaPrzegladarka::rowValues(int row)
{
    std::vector<Value> cells;
    Table *table = m_area > 0 ? tablePool().table(m_area) : nullptr;
    if (!table || row < 1 || row > rowCount())
        return cells;
    int previousArea = tablePool().current();
    uint32_t previousRecord = table->recno();
    tablePool().select(m_area);
    // Drawn while the list is shown: a record that cannot be read shows
    // nothing, and one the list cannot stand on again is recorded.
    if (table->goTo(recnoOf(row)).isOk()) {
        for (auto &column : m_columns)
            cells.push_back(column ? column() : Value());
    }
    reportDroppedFailure(table->goTo(previousRecord));
    tablePool().select(previousArea);
    return cells;
}

} // namespace zv
