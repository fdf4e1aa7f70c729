// A list over one table. It opens the table in a work area of its own, which
// becomes current; the highlighted row is that area's current record, and
// the area closes with the browser's window.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Browser.h"

#include <functional>

namespace zv {

// A block that reads a field of the current work area's record.
std::function<Value()> BLOKPOLA(std::string field);

class ProstaPrzegladarka : public Browser {
public:
    // `table` is a catalogue name or a path; area() is 0 when it did not open.
    ProstaPrzegladarka(Widget *parent, Point pos, Size size, std::string table);
    ~ProstaPrzegladarka() override;
    std::string_view className() const override { return "PROSTAPRZEGLADARKA"; }

    int area() const { return m_area; }
    // A column: the block runs with the row's record current in the area.
    void addColumn(std::function<Value()> block, int width, std::string heading);

    int rowCount() const override { return static_cast<int>(m_recnos.size()); }
    std::vector<std::string> rowTexts(int row) override;
    std::vector<Value> rowValues(int row) override;
    // Reads the table again and highlights the area's current record.
    void refreshAll() override;
    // Jumps to the last row.
    void skoczNaKoniec();
    // The record number of a row (from 1); 0 outside the list.
    uint32_t recnoOf(int row) const;

    void onWindowDestroyed() override;

protected:
    void rowChanged(int row) override;

private:
    std::vector<std::function<Value()>> m_columns;
    std::vector<uint32_t> m_recnos;
    int m_area = 0;
};

} // namespace zv
