// Base of the list browsers (over a table, over an array, editable): rows
// with a current row, the user's highlighting (kItemMarked) and activation
// (itemSelected) of a row, and a refresh after the data changed.
#pragma once

#include "platform/ui/Widget.h"

#include <functional>
#include <string>
#include <vector>

namespace zv {

class Value;
// How a list shows a value: text without trailing blanks, a number with its
// decimals as Polish users write it ("1 982,10"), a date as "dd.mm.yyyy", a
// logical as "T" or "N".
std::string cellText(const Value &value);
// The same in the program's plain form, a number with a decimal point
// ("1982.10"): what a transcript of a scripted run records.
std::string plainCellText(const Value &value);
std::vector<std::string> cellTexts(const std::vector<Value> &values);

class Browser : public Widget {
public:
    using Widget::Widget;

    virtual int rowCount() const = 0;
    // The current row from 1; 0 when the list is empty.
    int nPos() const { return m_pos; }
    // Makes `row` current from code: no callback runs.
    void idzDo(int row);
    // Reads the data again; the current row stays where it can.
    virtual void refreshAll();
    // The texts of all cells of a row (printing, the desktop's cells).
    virtual std::vector<std::string> rowTexts(int row) = 0;
    // The values of all cells of a row, pictures among them (transcripts);
    // a list that keeps only texts gives its texts.
    virtual std::vector<Value> rowValues(int row);
    std::vector<std::string> headings() const;
    std::vector<int> columnWidths() const;

    // Run when the user activates a row (Enter, double click).
    std::function<void()> itemSelected;

    bool handleEvent(int code, const EventParam &mp1, const EventParam &mp2) override;

protected:
    // The current row moved; a table browser moves its record pointer.
    virtual void rowChanged(int) {}
    struct ColumnInfo {
        std::string heading;
        int width = 10;
    };
    std::vector<ColumnInfo> m_columnInfo;

private:
    int m_pos = 0;
};

} // namespace zv
