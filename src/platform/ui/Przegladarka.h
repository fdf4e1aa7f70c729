// A list over an array held by reference: each element is one row, and a
// column block turns a row into the value shown.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Browser.h"

#include <functional>

namespace zv {

class Przegladarka : public Browser {
public:
    Przegladarka(Widget *parent, Point pos, Size size = {});
    std::string_view className() const override { return "PRZEGLADARKA"; }

    // The rows; shared with the caller, who may change it and refreshAll().
    ArrayRef aArray = std::make_shared<Array>();
    // Rows shown at once (the list's height in rows).
    int nWiersze = 10;

    // `type` is "C", "N", "D" or "L", for alignment and printing.
    void addColumn(std::function<Value(const Value &row)> block, int width, std::string heading,
                   std::string type = "C");
    int rowCount() const override { return aArray ? static_cast<int>(aArray->size()) : 0; }
    int iloscWierszy() const { return rowCount(); }
    // The current row's element; NIL when the list is empty.
    Value wiersz() const;
    std::vector<std::string> rowTexts(int row) override;
    std::vector<Value> rowValues(int row) override;
    Value cell(int row, int column) const; // both from 1
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // Scales the columns to the list's width, keeping their proportions.
    void przeskalujProporcjonalnie();
    // Prints the rows to a PDF file opened in the desktop's viewer.
    void drukuj(const std::string &title = {});

private:
    std::vector<std::function<Value(const Value &)>> m_columns;
    std::vector<std::string> m_types;
};

} // namespace zv
