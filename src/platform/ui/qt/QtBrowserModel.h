// How a list's rows reach its view: the model that reads them from the list
// object as the view asks for them, and the drawing of a cell that holds a
// picture and no text. Its own header because the peers make them and the
// sync reloads the rows.
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/Event.h"
#include "platform/ui/qt/IconSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>

#include <map>
#include <optional>
#include <vector>

namespace zv {

class Browser;

namespace qtpeers {

// Rows of a list browser, read from the object as the view needs them: a
// cell's text, or its picture in place of a text; an editable list's row
// colour as the cells' background.
class BrowserModel final : public QAbstractTableModel {
public:
    BrowserModel(WidgetId id, const qt::IconSet &icons, QObject *parent)
        : QAbstractTableModel(parent), m_id(id), m_icons(icons)
    {}

    // Reads the rows again. While there are as many rows and columns as
    // the view shows, the cells change in place: the row the user pressed
    // stays pressed, and the second click of a double click on another row
    // than the current one still activates it.
    void reload();
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        std::vector<Value> cells;
        // The row's own background; nothing for the list's default.
        std::optional<QColor> background;
    };

    Browser *browser() const;
    const Row &row(int number) const;

    WidgetId m_id;
    const qt::IconSet &m_icons;
    mutable std::map<int, Row> m_rows;
    // The rows and columns the view was last told of; none before.
    int m_shownRows = -1;
    int m_shownColumns = -1;
};

// Draws a cell that shows a picture and no text with the picture in the
// cell's middle, as a list's tick and file columns show it.
class PictureCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace qtpeers
} // namespace zv
