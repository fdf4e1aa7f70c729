// The rows of a list as its view reads them (see QtBrowserModel.h).
#include "platform/ui/qt/QtBrowserModel.h"

#include "platform/ui/Bitmapa.h"
#include "platform/ui/Browser.h"
#include "platform/ui/Gui.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"
#include "platform/ui/qt/ListColumns.h"
#include "platform/ui/qt/QtPeerTools.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace zv::qtpeers {

void BrowserModel::reload()
{
    m_rows.clear();
    const int rows = rowCount(), columns = columnCount();
    if (rows == m_shownRows && columns == m_shownColumns) {
        if (rows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
        if (columns > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
        return;
    }
    beginResetModel();
    m_rows.clear();
    m_shownRows = rows;
    m_shownColumns = columns;
    endResetModel();
}

int BrowserModel::rowCount(const QModelIndex &parent) const
{
    Browser *b = browser();
    return b && !parent.isValid() ? b->rowCount() : 0;
}

int BrowserModel::columnCount(const QModelIndex &parent) const
{
    Browser *b = browser();
    if (!b || parent.isValid())
        return 0;
    int headings = static_cast<int>(b->headings().size());
    if (headings > 0)
        return headings;
    return b->rowCount() > 0 ? static_cast<int>(row(1).cells.size()) : 0;
}

QVariant BrowserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Row &shown = row(index.row() + 1);
    const Value *cell =
        index.column() < static_cast<int>(shown.cells.size()) ? &shown.cells[index.column()] : nullptr;
    const auto picture = cell ? cell->objectAs<Bitmapa>() : nullptr;
    switch (role) {
    case Qt::DisplayRole: return cell && !picture ? qs(cellText(*cell)) : QString();
    case Qt::DecorationRole:
        if (picture && picture->nIkona != 0)
            return m_icons.picture(static_cast<int>(picture->nIkona), qt::IconSize::Small);
        return {};
    case Qt::BackgroundRole:
        if (shown.background)
            return QBrush(*shown.background);
        return {};
    default: return {};
    }
}

QVariant BrowserModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    Browser *b = browser();
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !b)
        return QAbstractTableModel::headerData(section, orientation, role);
    std::vector<std::string> headings = b->headings();
    if (section >= static_cast<int>(headings.size()))
        return QString();
    auto *view = qobject_cast<QTableView *>(QObject::parent());
    return view ? qt::fittedHeading(*view, section, qs(headings[section])) : qs(headings[section]);
}

Browser *BrowserModel::browser() const
{
    return dynamic_cast<Browser *>(gui().find(m_id));
}

const BrowserModel::Row &BrowserModel::row(int number) const
{
    auto it = m_rows.find(number);
    if (it == m_rows.end()) {
        Row shown;
        if (Browser *b = browser()) {
            shown.cells = b->rowValues(number);
            // The colour callback answers 0xRRGGBB, or -1 for the default.
            auto *editable = dynamic_cast<PrzegladarkaEdytowalna *>(b);
            if (const int rgb = editable && editable->colorBlock ? editable->colorBlock(number) : -1;
                rgb >= 0)
                shown.background = QColor(QRgb(static_cast<unsigned>(rgb)));
        }
        it = m_rows.emplace(number, std::move(shown)).first;
    }
    return it->second;
}

void PictureCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const QVariant picture = index.data(Qt::DecorationRole);
    if (!picture.canConvert<QPixmap>() || !index.data(Qt::DisplayRole).toString().isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QPixmap pixmap = qvariant_cast<QPixmap>(picture);
    cell.features &= ~QStyleOptionViewItem::HasDecoration;
    cell.icon = QIcon();
    const QWidget *view = option.widget;
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, view);
    const QSize size = pixmap.deviceIndependentSize().toSize();
    painter->drawPixmap(QStyle::alignedRect(cell.direction, Qt::AlignCenter, size, cell.rect), pixmap);
}

} // namespace zv::qtpeers
