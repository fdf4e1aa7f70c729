#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/runtime/Text.h"
#include "platform/ui/Bitmapa.h"
#include "platform/ui/Browser.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Napis.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PoleZwijane.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"
#include "platform/ui/PrzyciskMiesiecy.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/RamkaPrzyciskow.h"
#include "platform/ui/WdgCustomMenu.h"
#include "platform/ui/WdgStaticScalable.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/FocusFrameStyle.h"
#include "platform/ui/qt/ListColumns.h"
#include "platform/ui/qt/PathDialog.h"
#include "platform/ui/qt/PrintDialog.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>

namespace zv {
namespace {

// The property that ties a peer to its object.
constexpr const char *kIdProperty = "zvWidgetId";
// The property that ties a window's frame (its sub-window, or the frame
// holding its menu bar) to the window.
constexpr const char *kFrameProperty = "zvFrameOf";
// Set on a check box once the user changed it.
constexpr const char *kTickTakenProperty = "zvTickTaken";
// Height of the tab captions above a tab group's pages.
constexpr int kTabBarHeight = 25;
// How far each window of a cascade stands from the one before it.
constexpr int kCascadeStep = 25;
// Room left and right of a toolbar label's text.
constexpr int kLabelMargin = 4;
// The background colour code of toolbar buttons in the larger toolbar look:
// a raised face. Other negative codes (-255) leave the button flat on the bar.
constexpr int kRaisedFace = -34;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Texts keep CR LF between lines; Qt breaks lines at LF.
QString lines(const std::string &text)
{
    QString s = qs(text);
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

// A date as the user may type it: day.month.year with '.', '-' or '/', or
// year-month-day; blank is the empty date.
std::optional<Date> typedDate(const std::string &typed)
{
    std::string t = text::trim(typed);
    if (t.empty())
        return Date();
    Result<Date> parsed = Status::invalidArgument("no date");
    if (t.size() == 10 && t[4] == '-')
        parsed = Date::parse(t.substr(8, 2) + "." + t.substr(5, 2) + "." + t.substr(0, 4));
    else
        for (char sep : {'.', '-', '/'}) {
            if (t.find(sep) != std::string::npos) {
                parsed = Date::parse(t, sep);
                break;
            }
        }
    if (!parsed)
        return std::nullopt;
    return *parsed;
}

// The text a one-line field shows for its object's value.
std::string shownText(Widget &widget)
{
    if (auto *text = dynamic_cast<PoleTekstowe *>(&widget))
        return text->pobierzDana();
    if (auto *number = dynamic_cast<PoleLiczby *>(&widget))
        return number->text();
    if (auto *date = dynamic_cast<PoleDaty *>(&widget))
        return date->pobierzDana().isEmpty() ? std::string() : date->pobierzDana().format('.');
    return {};
}

// Whether the object's value is what the user's `typed` text means: the
// object took that text, so the peer keeps it as typed.
bool holdsTyped(Widget &widget, const std::string &typed)
{
    if (auto *text = dynamic_cast<PoleTekstowe *>(&widget))
        return text->pobierzDana() == typed;
    if (auto *number = dynamic_cast<PoleLiczby *>(&widget)) {
        std::optional<Decimal> value = number->parse(typed);
        return value && *value == number->pobierzDana();
    }
    if (auto *date = dynamic_cast<PoleDaty *>(&widget)) {
        std::optional<Date> value = typedDate(typed);
        return value && *value == date->pobierzDana();
    }
    return false;
}

// Multi-line texts keep CR LF between lines, as the objects do.
std::string objectLines(const QString &text)
{
    QString s = text;
    s.replace("\r\n", "\n");
    s.replace("\n", "\r\n");
    return s.toStdString();
}

// Where a peer's children go: a scrolling panel holds them on its page.
QWidget *containerOf(QWidget *peer)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(peer); scroll && scroll->widget())
        return scroll->widget();
    return peer;
}

// The height children's positions are flipped against: a panel's page may
// be taller than the panel.
int flipHeight(const Widget &parent)
{
    int height = parent.currentSize().height;
    if (auto *panel = dynamic_cast<const Panel *>(&parent))
        height = std::max(height, panel->contentSize().height);
    return height;
}

void post(int code, EventParam mp1, WidgetId target)
{
    gui().post(code, std::move(mp1), {}, target);
}

// Menu captions mark their shortcut letter with "~", Qt with "&".
QString menuText(const std::string &caption)
{
    QString s = qs(caption);
    s.replace('&', "&&");
    s.replace('~', '&');
    return s;
}

// A colour number: 0 to 15 the basic palette (3 magenta, 4 green), a larger
// one red + 256 * green + 65536 * blue. Negative numbers are the desktop's
// own colours: none of ours.
std::optional<QColor> colourOf(int code)
{
    static const QColor kPalette[16] = {
        QColor(255, 255, 255), QColor(0, 0, 255),   QColor(255, 0, 0),   QColor(255, 0, 255),
        QColor(0, 160, 0),     QColor(0, 255, 255), QColor(255, 255, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 128),   QColor(128, 0, 0),   QColor(128, 0, 128),
        QColor(0, 128, 0),     QColor(0, 128, 128), QColor(128, 128, 0), QColor(0, 0, 0),
    };
    if (code < 0)
        return std::nullopt;
    if (code < 16)
        return kPalette[code];
    return QColor(code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF);
}

// The colours of a menu (and its bar) in the dark scheme.
QPalette darkPalette()
{
    QPalette palette = QApplication::palette();
    const QColor dark(45, 45, 45);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, dark);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(130, 130, 130));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(130, 130, 130));
    return palette;
}

// The modifier keys held, as the key scheme adds them to a key's code.
std::int64_t modifierKeys(Qt::KeyboardModifiers mods)
{
    std::int64_t code = 0;
    if (mods & Qt::ShiftModifier)
        code += keys::kShift;
    if (mods & Qt::ControlModifier)
        code += keys::kCtrl;
    if (mods & Qt::AltModifier)
        code += keys::kAlt;
    return code;
}

// A point of a peer in the objects' terms: from its lower-left corner, y upwards.
std::vector<std::int64_t> upward(const QWidget &peer, QPoint local)
{
    return {local.x(), peer.height() - local.y()};
}

// The peer of an object under `pos` of `top` (a window's peer or its frame):
// the deepest widget there that belongs to an object.
QWidget *objectPeerAt(QWidget &top, QPoint pos)
{
    QWidget *w = top.childAt(pos);
    for (w = w ? w : &top; w; w = w->parentWidget()) {
        if (w->property(kIdProperty).isValid())
            return w;
        if (w == &top)
            break;
    }
    return nullptr;
}

// What is dragged: the paths of dropped files, one a line, else the text.
std::string draggedText(const QMimeData *data)
{
    if (!data)
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (!paths.isEmpty())
        return paths.join("\r\n").toStdString();
    return data->text().toStdString();
}

// A window's toolbars run along its top edge: the height they take there.
int bandHeight(const Window &window)
{
    int height = 0;
    for (const auto &child : window.children()) {
        if (dynamic_cast<const WdgToolbar *>(child.get()) && !child->isDestroyed())
            height = std::max(height, child->currentSize().height);
    }
    return height;
}

// The search for an object ends at a window: past it lies the window's
// owner, and a window of the toolkit's own (a file or print dialog over one
// of ours) keeps its keys and focus.
bool isWindow(const QObject &object)
{
    return object.isWidgetType() && static_cast<const QWidget &>(object).isWindow();
}

WidgetId idOf(const QObject *object)
{
    for (; object; object = object->parent()) {
        QVariant id = object->property(kIdProperty);
        if (id.isValid())
            return id.toULongLong();
        if (isWindow(*object))
            return kNoTarget;
    }
    return kNoTarget;
}

// Whose key a key press is: the object of the focused peer, or the window
// whose frame (a main window's, say) has the focus itself.
WidgetId keyTarget(const QObject *object)
{
    if (WidgetId id = idOf(object); id != kNoTarget)
        return id;
    for (; object; object = object->parent()) {
        QVariant of = object->property(kFrameProperty);
        if (of.isValid())
            return of.toULongLong();
        if (isWindow(*object))
            return kNoTarget;
    }
    return kNoTarget;
}

// A top-level window's peer: closing and resizing by the user become events
// of the window; the window's object decides what happens.
class WindowPeer final : public QWidget {
public:
    // `syncing` counts the changes made from code, which are no input of the user's.
    WindowPeer(WidgetId id, const int &syncing) : m_id(id), m_syncing(syncing) { setAcceptDrops(true); }

protected:
    // Whatever is dragged over the window is offered to the object under
    // the pointer; the objects decide what a drop does.
    void dragEnterEvent(QDragEnterEvent *event) override { offer(ev::kDragEnter, *event); }
    void dragMoveEvent(QDragMoveEvent *event) override { offer(ev::kDragMotion, *event); }
    void dropEvent(QDropEvent *event) override { offer(ev::kDrop, *event); }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        post(ev::kClose, {}, m_id);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_syncing)
            return;
        Widget *window = gui().find(m_id);
        Size now{width(), height()};
        // A peer folded away to nothing (its frame minimised) keeps its size.
        if (now.width <= 0 || now.height <= 0)
            return;
        if (window && window->currentSize() != now)
            post(ev::kResize, std::vector<std::int64_t>{now.width, now.height}, m_id);
    }

private:
    void offer(int code, QDropEvent &event)
    {
        event.acceptProposedAction();
        QPoint pos = event.position().toPoint();
        QWidget *target = objectPeerAt(*this, pos);
        if (!target)
            return;
        gui().post(code, draggedText(event.mimeData()), upward(*target, target->mapFrom(this, pos)),
                   idOf(target));
    }

    WidgetId m_id;
    const int &m_syncing;
};

// The drawing area of a main window that holds the other windows: the room
// it leaves them is the room the windows size themselves to.
class WindowArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

    bool eventFilter(QObject *object, QEvent *event) override
    {
        const bool taken = QMdiArea::eventFilter(object, event);
        // A sub-window hidden by the program (closed, or put away) leaves
        // the scroll range it needed until another one moved; the range is
        // what the windows still shown need, at once.
        if (event->type() == QEvent::Hide && !event->spontaneous() && qobject_cast<QMdiSubWindow *>(object) &&
            viewMode() == SubWindowView) {
            QResizeEvent same(viewport()->size(), viewport()->size());
            QMdiArea::resizeEvent(&same);
        }
        return taken;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QMdiArea::resizeEvent(event);
        const QSize room = qt::roomForWindows(viewport());
        LayoutManager::setScreen({room.width(), room.height()});
    }
};

// The frame of a top-level window with a menu bar: the bar above the
// window's own peer. Closing it is the window's decision, as for any window.
class FramePeer final : public QMainWindow {
public:
    explicit FramePeer(WidgetId id) : m_id(id) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        post(ev::kClose, {}, m_id);
    }

private:
    WidgetId m_id;
};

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
    void reload()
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
    int rowCount(const QModelIndex &parent = {}) const override
    {
        Browser *b = browser();
        return b && !parent.isValid() ? b->rowCount() : 0;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        Browser *b = browser();
        if (!b || parent.isValid())
            return 0;
        int headings = static_cast<int>(b->headings().size());
        if (headings > 0)
            return headings;
        return b->rowCount() > 0 ? static_cast<int>(row(1).cells.size()) : 0;
    }
    QVariant data(const QModelIndex &index, int role) const override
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
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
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

private:
    struct Row {
        std::vector<Value> cells;
        // The row's own background; nothing for the list's default.
        std::optional<QColor> background;
    };

    Browser *browser() const { return dynamic_cast<Browser *>(gui().find(m_id)); }
    const Row &row(int number) const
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

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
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
};

// A drop-down's opened list is at least as wide as its longest item; the
// closed box keeps the size its form gave it.
void widenOpenedList(QComboBox &combo)
{
    QAbstractItemView *list = combo.view();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (combo.count() > combo.maxVisibleItems())
        width += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(width);
}

// A label given no width takes the room its caption needs. Where that would
// run up to the next widget on its row (a form laid out for a narrower
// type), its type is made smaller, down to 10 pixels, to keep a gap.
void fitLabel(const Widget &label, QLabel &peer)
{
    constexpr int kGap = 4;
    constexpr int kSmallestType = 10;
    peer.setFont(QApplication::font());
    const Widget *parent = label.parent();
    if (!parent || peer.text().isEmpty())
        return;
    const Point pos = label.currentPos();
    const int height = peer.sizeHint().height();
    int room = std::numeric_limits<int>::max();
    for (const auto &other : parent->children()) {
        if (other.get() == &label || other->isDestroyed())
            continue;
        const Point at = other->currentPos();
        const int otherHeight = std::max(other->currentSize().height, 1);
        if (at.x > pos.x && at.y < pos.y + height && at.y + otherHeight > pos.y)
            room = std::min(room, at.x - pos.x);
    }
    if (peer.sizeHint().width() + kGap <= room)
        return;
    QFont font = peer.font();
    for (int size = font.pixelSize() - 1; size >= kSmallestType; --size) {
        font.setPixelSize(size);
        peer.setFont(font);
        if (peer.sizeHint().width() + kGap <= room)
            return;
    }
    // Too long for any readable type: the form's own overlap stays.
    peer.setFont(QApplication::font());
}

// The key scheme's code of a Qt key press; 0 for keys outside it.
int keyCode(const QKeyEvent &event)
{
    int key = event.key();
    int vk = 0;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = 0x70 + (key - Qt::Key_F1);
    else if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        vk = key; // the virtual keys of letters and digits are their upper-case codes
    else {
        switch (key) {
        case Qt::Key_Escape: vk = 0x1B; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: vk = 0x0D; break;
        case Qt::Key_Tab: vk = 0x09; break;
        case Qt::Key_Backspace: vk = 0x08; break;
        case Qt::Key_Space: vk = 0x20; break;
        case Qt::Key_PageUp: vk = 0x21; break;
        case Qt::Key_PageDown: vk = 0x22; break;
        case Qt::Key_End: vk = 0x23; break;
        case Qt::Key_Home: vk = 0x24; break;
        case Qt::Key_Left: vk = 0x25; break;
        case Qt::Key_Up: vk = 0x26; break;
        case Qt::Key_Right: vk = 0x27; break;
        case Qt::Key_Down: vk = 0x28; break;
        case Qt::Key_Insert: vk = 0x2D; break;
        case Qt::Key_Delete: vk = 0x2E; break;
        default: return 0;
        }
    }
    return keys::fromVirtualKey(vk) + static_cast<int>(modifierKeys(event.modifiers()));
}

void bringToFront(QWidget &frame)
{
    // Drawing into memory has no stacking of windows.
    if (frame.isWindow() && QGuiApplication::platformName() == "offscreen")
        return;
    frame.raise();
}

bool insideListView(QObject *object)
{
    for (; object; object = object->parent()) {
        if (qobject_cast<QAbstractItemView *>(object))
            return true;
    }
    return false;
}

// An editable description field keeps Enter for its new lines.
bool insideLinesEditor(QObject *object)
{
    for (; object; object = object->parent()) {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(object))
            return !edit->isReadOnly();
    }
    return false;
}

// The program's own keys go to the object that has the focus: function keys,
// Esc, Enter (a list keeps its Enter for activating a row, an editable
// description field for new lines), and Alt or Ctrl
// with a letter or digit (a text field keeps Ctrl for its editing keys).
bool isProgramKey(const QKeyEvent &event, QObject *receiver)
{
    int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return true;
    if (key == Qt::Key_Escape)
        return true;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return !insideListView(receiver) && !insideLinesEditor(receiver);
    bool letterOrDigit = (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9);
    if (!letterOrDigit)
        return false;
    if (event.modifiers() & Qt::AltModifier)
        return true;
    return (event.modifiers() & Qt::ControlModifier) && !qobject_cast<QLineEdit *>(receiver) &&
           !insideLinesEditor(receiver);
}

} // namespace

// Watches the whole application for the program's keys, the focus moving
// between peers, the wheel and windows moved by the user.
class QtFrontEnd::KeyFilter final : public QObject {
public:
    explicit KeyFilter(QtFrontEnd &frontEnd) : m_frontEnd(frontEnd) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
            wheel(*static_cast<QWidget *>(watched), *static_cast<QWheelEvent *>(event));
            return false;
        }
        // A frame resized at its top-left corner moves its lower-left one.
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && syncing == 0 &&
            watched->isWidgetType()) {
            moved(*static_cast<QWidget *>(watched));
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            // An open menu or drop-down list keeps its keys (Esc, Enter, arrows).
            if (QApplication::activePopupWidget())
                return false;
            auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                (key->modifiers() & Qt::ControlModifier) && !(key->modifiers() & Qt::AltModifier))
                return m_frontEnd.turnTab(watched, key->key() == Qt::Key_Backtab ||
                                                       (key->modifiers() & Qt::ShiftModifier));
            WidgetId id = keyTarget(watched);
            if (id == kNoTarget || !isProgramKey(*key, watched))
                return false;
            int code = keyCode(*key);
            if (code == 0)
                return false;
            post(ev::kKeyboard, code, id);
            return true;
        }
        // A widget the focus reached out of sight in a large window held in
        // the main window (a sub-window or a tab) comes into sight; one the
        // user clicked is in sight already, and the view stays.
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            qt::scrollIntoView(*static_cast<QWidget *>(watched));
        if (event->type() == QEvent::FocusIn && watched->isWidgetType() && !qobject_cast<QMenu *>(watched) &&
            !qobject_cast<QMenuBar *>(watched)) {
            auto *widget = static_cast<QWidget *>(watched);
            // The window first, then the widget the focus reached in it:
            // the window's own handling may look at what it holds.
            const bool activated = entered(frameOf(*widget));
            WidgetId id = idOf(watched);
            if (syncing == 0 && id != kNoTarget && (id != lastFocus || activated)) {
                lastFocus = id;
                post(ev::kSetFocus, {}, id);
            }
        }
        return false;
    }

    // The focus reached `frame`: a sub-window, or a window of its own (a
    // dialog, a message box, the main window). A sub-window or a program
    // window of its own (a modal editor, a separate window) the user brings
    // forward is told so once, as the window itself getting the focus;
    // coming back to it from a box or dialog over it brings it forward too.
    // The main window, which holds the others, is not: the focus in its
    // toolbar or menu is no window brought forward. True when that was told.
    bool entered(QWidget *frame)
    {
        if (!frame || frame == lastFrame)
            return false;
        lastFrame = frame;
        const QVariant of = frame->property(kFrameProperty);
        if (syncing != 0 || !of.isValid())
            return false;
        auto *window = dynamic_cast<Window *>(gui().find(of.toULongLong()));
        if (!window || window->isDestroyed() || window->hosting != Window::Hosting::None)
            return false;
        post(ev::kSetFocus, {}, window->id());
        return true;
    }

    // Changes made from code: the peers' signals are not the user's input.
    int syncing = 0;
    WidgetId lastFocus = kNoTarget;
    // The sub-window or window the focus was last in.
    QPointer<QWidget> lastFrame;

private:
    // What the focus in `widget` is in: its sub-window, else its window;
    // nothing for a pop-up (a menu, a drop-down list), which takes the focus
    // only while it is open.
    static QWidget *frameOf(QWidget &widget)
    {
        for (QWidget *w = &widget; w; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow *>(w))
                return w;
            if (w->isWindow())
                return w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ? nullptr : w;
        }
        return nullptr;
    }

    // Qt hands a wheel turn that a widget leaves on to its parents: it counts
    // once, for the widget under the pointer.
    static void wheel(QWidget &widget, const QWheelEvent &event)
    {
        QWidget *top = widget.window();
        QPoint global = event.globalPosition().toPoint();
        QPoint inTop = top->mapFromGlobal(global);
        QWidget *under = top->childAt(inTop);
        if ((under ? under : top) != &widget)
            return;
        QWidget *target = objectPeerAt(*top, inTop);
        if (!target)
            return;
        gui().post(ev::kWheel, upward(*target, target->mapFromGlobal(global)),
                   std::vector<std::int64_t>{modifierKeys(event.modifiers()), event.angleDelta().y()},
                   idOf(target));
    }

    // The window's place is its lower-left corner, which its size moves:
    // the new size reaches the window before the new place, so that a frame
    // the user resized keeps its top-left corner where it is.
    void moved(QWidget &frame)
    {
        QVariant of = frame.property(kFrameProperty);
        if (!of.isValid())
            return;
        WidgetId id = of.toULongLong();
        Widget *window = gui().find(id);
        std::optional<Point> where = m_frontEnd.framePosition(&frame);
        if (!window || !where)
            return;
        std::optional<Size> size = m_frontEnd.frameContentSize(&frame);
        if (size && *size != window->currentSize())
            gui().post(ev::kResize, std::vector<std::int64_t>{size->width, size->height}, {}, id);
        if (*where != window->currentPos())
            gui().post(ev::kMove, std::vector<std::int64_t>{where->x, where->y}, {}, id);
    }

    QtFrontEnd &m_frontEnd;
};

namespace {

// Marks changes of peers made from code for as long as it lives.
class Syncing {
public:
    explicit Syncing(int &counter) : m_counter(counter) { ++m_counter; }
    ~Syncing() { --m_counter; }
    Syncing(const Syncing &) = delete;
    Syncing &operator=(const Syncing &) = delete;

private:
    int &m_counter;
};

} // namespace

QtFrontEnd::QtFrontEnd(std::unique_ptr<QApplication> application)
    : m_keyFilter(std::make_unique<KeyFilter>(*this)), m_application(std::move(application))
{
    if (!QApplication::instance())
        throw std::logic_error("the desktop front-end needs a QApplication");
    QApplication::instance()->installEventFilter(m_keyFilter.get());
    // The program's own picture on every window and in the desktop's lists.
    QApplication::setWindowIcon(m_icons.icon(1));
    // A focus frame the user sees at a glance (the style's own is faint).
    if (!dynamic_cast<qt::FocusFrameStyle *>(QApplication::style()))
        QApplication::setStyle(new qt::FocusFrameStyle());
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    font.setStretch(QFont::Condensed);
    QApplication::setFont(font);
    m_translator = std::make_unique<QTranslator>();
    if (m_translator->load("qtbase_pl", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(m_translator.get());
    // Windows size themselves to the screen until a main window holds them.
    const QSize room = qt::roomForWindows(nullptr);
    LayoutManager::setScreen({room.width(), room.height()});
}

QtFrontEnd::~QtFrontEnd()
{
    if (QCoreApplication *app = QApplication::instance())
        app->removeEventFilter(m_keyFilter.get());
    // Windows first: their frames own the peers inside them.
    std::vector<QPointer<QWidget>> frames;
    for (auto &[id, peer] : m_peers) {
        if (peer.frame && !peer.frame->parentWidget())
            frames.push_back(peer.frame);
    }
    m_peers.clear();
    for (auto &frame : frames)
        delete frame.data();
    m_keyFilter.reset();
    if (m_translator)
        QApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    m_application.reset();
}

QtFrontEnd::Peer *QtFrontEnd::find(const Widget &widget)
{
    auto it = m_peers.find(widget.id());
    return it == m_peers.end() || !it->second.widget ? nullptr : &it->second;
}

const QtFrontEnd::Peer *QtFrontEnd::find(const Widget &widget) const
{
    auto it = m_peers.find(widget.id());
    return it == m_peers.end() || !it->second.widget ? nullptr : &it->second;
}

QWidget *QtFrontEnd::peer(const Widget &widget) const
{
    const Peer *p = find(widget);
    return p ? p->widget.data() : nullptr;
}

Size QtFrontEnd::naturalSize(const Widget &widget) const
{
    QSize hint;
    if (const Peer *p = find(widget); p && p->widget) {
        hint = p->widget->sizeHint();
    } else if (dynamic_cast<const Napis *>(&widget)) {
        hint = QLabel(lines(widget.caption())).sizeHint();
    } else if (dynamic_cast<const PoleZaznaczenia *>(&widget)) {
        hint = QCheckBox(qs(widget.caption())).sizeHint();
    } else if (auto *button = dynamic_cast<const PrzyciskZIkona *>(&widget)) {
        QPushButton peer(qs(widget.caption()));
        if (button->icon() > 0) {
            peer.setText(peer.text().trimmed());
            peer.setIcon(m_icons.icon(button->icon()));
            peer.setIconSize(QSize(16, 16));
        }
        hint = peer.sizeHint();
    }
    return {hint.width(), hint.height()};
}

QMdiArea *QtFrontEnd::windowArea(const Window &window) const
{
    return window.drawingArea() ? qobject_cast<QMdiArea *>(peer(*window.drawingArea())) : nullptr;
}

Window *QtFrontEnd::hostWindow() const
{
    for (const auto &w : gui().windows()) {
        if (w->hosting != Window::Hosting::None && !w->isDestroyed() && windowArea(*w))
            return w.get();
    }
    return nullptr;
}

void QtFrontEnd::created(Widget &widget)
{
    if (widget.isDestroyed())
        return;
    // A child created first made this widget's peer already. What the widget
    // changed since then (a panel that measured its content, say) reached no
    // peer, and the children placed against it then stand where it was:
    // they are placed again with it.
    const bool madeForAChild = find(widget) != nullptr;
    ensurePeer(widget);
    syncAll(widget);
    if (madeForAChild)
        placeTree(widget);
}

QWidget *QtFrontEnd::ensurePeer(Widget &widget)
{
    if (Peer *p = find(widget))
        return p->widget;
    QWidget *made = nullptr;
    if (auto *window = dynamic_cast<Window *>(&widget); window && !widget.parent()) {
        made = makeWindowPeer(*window);
    } else {
        QWidget *parentPeer = widget.parent() ? ensurePeer(*widget.parent()) : nullptr;
        if (!parentPeer)
            return nullptr;
        parentPeer = containerOf(parentPeer);
        made = makePeer(widget, parentPeer);
        Peer &p = m_peers[widget.id()];
        p.widget = made;
        p.frame = made;
    }
    made->setProperty(kIdProperty, QVariant::fromValue<qulonglong>(widget.id()));
    syncAll(widget);
    return made;
}

QWidget *QtFrontEnd::makeWindowPeer(Window &window)
{
    auto *peer = new WindowPeer(window.id(), m_keyFilter->syncing);
    peer->setAttribute(Qt::WA_DeleteOnClose, false);
    Peer &p = m_peers[window.id()];
    p.widget = peer;
    p.frame = peer;
    p.focusedAtOpening = QApplication::focusWidget();
    Window *host = window.modal ? nullptr : hostWindow();
    if (host && host != &window) {
        QMdiSubWindow *sub = windowArea(*host)->addSubWindow(peer);
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        // The area watches the application's keys for Ctrl+Tab, which turns
        // the window's tabs first: the program's filter goes before it again.
        QApplication::instance()->removeEventFilter(m_keyFilter.get());
        QApplication::instance()->installEventFilter(m_keyFilter.get());
        sub->hide();
        p.frame = sub;
    } else if (window.modal) {
        peer->setWindowModality(Qt::ApplicationModal);
        p.opener = dialogOwner();
    }
    p.frame->setProperty(kFrameProperty, QVariant::fromValue<qulonglong>(window.id()));
    return peer;
}

QWidget *QtFrontEnd::makeMenuBar(Widget &bar, QWidget *parentPeer)
{
    Window *window = bar.window();
    Peer *host = window && bar.parent() == window ? find(*window) : nullptr;
    if (!host || host->frame != host->widget || !host->widget->isWindow()) {
        // No frame of its own to hold it: a strip along the top of the window.
        return new QMenuBar(parentPeer);
    }
    // The window's peer moves into a frame that holds the bar above it.
    auto *frame = new FramePeer(window->id());
    QWidget *own = host->widget;
    bool shown = own->isVisible();
    frame->setWindowTitle(own->windowTitle());
    frame->setWindowIcon(own->windowIcon());
    frame->setWindowModality(own->windowModality());
    own->setProperty(kFrameProperty, QVariant());
    auto *menuBar = new QMenuBar(frame);
    frame->setMenuBar(menuBar);
    // Sized to hold the window's area as it is, so that taking it in is no resize.
    frame->resize(own->width(), own->height() + menuBar->sizeHint().height());
    Syncing guard(m_keyFilter->syncing);
    frame->setCentralWidget(own);
    own->show();
    frame->setProperty(kFrameProperty, QVariant::fromValue<qulonglong>(window->id()));
    host->frame = frame;
    if (shown)
        frame->show();
    return menuBar;
}

QWidget *QtFrontEnd::makePeer(Widget &widget, QWidget *parentPeer)
{
    WidgetId id = widget.id();
    int &syncing = m_keyFilter->syncing;
    Window *top = widget.window();
    if (top && top->drawingArea() == &widget && top->hosting != Window::Hosting::None) {
        auto *area = new WindowArea(parentPeer);
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        // A sub-window brought forward where no widget of it takes the focus.
        QObject::connect(area, &QMdiArea::subWindowActivated, m_keyFilter.get(),
                         [filter = m_keyFilter.get()](QMdiSubWindow *sub) { filter->entered(sub); });
        // The tab in front fills the area, also when closing the one in
        // front brought it there (the area would show it in its frame).
        QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow *sub) {
            if (sub && area->viewMode() == QMdiArea::TabbedView && !sub->isMaximized())
                sub->showMaximized();
        });
        // A window larger than the area is reached whole by scrolling.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return area;
    }
    if (dynamic_cast<WdgMenuBar *>(&widget))
        return makeMenuBar(widget, parentPeer);
    if (dynamic_cast<WdgCustomMenu *>(&widget)) {
        // A menu of a menu bar, a sub-menu, or a pop-up menu of its owner.
        auto *menu = new QMenu(parentPeer);
        if (auto *bar = qobject_cast<QMenuBar *>(parentPeer))
            bar->addMenu(menu);
        return menu;
    }
    if (dynamic_cast<WdgToolbar *>(&widget)) {
        auto *bar = new QFrame(parentPeer);
        bar->setObjectName("toolbar");
        bar->setFrameShape(QFrame::NoFrame);
        bar->setAutoFillBackground(true);
        return bar;
    }
    if (dynamic_cast<WdgToolbarPushButton *>(&widget)) {
        auto *button = new QToolButton(parentPeer);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Tab reaches the toolbar's buttons, Space or Enter presses them; a
        // click leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        QObject::connect(button, &QToolButton::clicked, button, [id, &syncing] {
            if (!syncing)
                post(ev::kActivate, {}, id);
        });
        return button;
    }
    if (dynamic_cast<WdgToolbarStatic *>(&widget)) {
        // A label, or a separator line: its look follows its type.
        auto *label = new QLabel(parentPeer);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return label;
    }
    if (dynamic_cast<Napis *>(&widget)) {
        auto *label = new QLabel(parentPeer);
        label->setTextFormat(Qt::PlainText);
        // An amount's unit: clicks reach the box it sits in.
        if (dynamic_cast<PoleZlotowki *>(widget.parent()))
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    if (dynamic_cast<PoleOpisu *>(&widget)) {
        auto *edit = new QPlainTextEdit(parentPeer);
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, id, edit, &syncing] {
            if (syncing)
                return;
            std::string value = objectLines(edit->toPlainText());
            auto it = m_peers.find(id);
            if (it != m_peers.end())
                it->second.pendingTexts.push_back(value);
            post(ev::kUserValue, value, id);
        });
        return edit;
    }
    if (dynamic_cast<PoleLiczby *>(&widget) || dynamic_cast<PoleDaty *>(&widget)) {
        // Typed text goes to the object as it is typed, like a text field's;
        // on leaving the field it shows the object's own form of the value.
        auto *edit = new QLineEdit(parentPeer);
        if (dynamic_cast<PoleLiczby *>(&widget))
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A unit's label sits inside the box at its right edge: the number
        // keeps clear of it.
        if (auto *amount = dynamic_cast<PoleZlotowki *>(&widget))
            edit->setTextMargins(0, 0, amount->unitWidth(), 0);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, id, &syncing](const QString &text) {
            if (syncing)
                return;
            std::string value = text.toStdString();
            auto it = m_peers.find(id);
            if (it != m_peers.end())
                it->second.pendingTexts.push_back(value);
            post(ev::kUserValue, value, id);
        });
        QObject::connect(edit, &QLineEdit::editingFinished, edit, [this, id, edit, &syncing] {
            if (syncing)
                return;
            Widget *object = gui().find(id);
            auto it = m_peers.find(id);
            // Still waiting for the loop to hand the typed text over: keep it.
            if (!object || it == m_peers.end() || !it->second.pendingTexts.empty())
                return;
            Syncing guard(syncing);
            edit->setText(qs(shownText(*object)));
        });
        return edit;
    }
    if (dynamic_cast<PoleZwijane *>(&widget) || dynamic_cast<PoleWyboruMiesiaca *>(&widget)) {
        auto *combo = new QComboBox(parentPeer);
        combo->setEditable(false);
        // A month chooser's list is the twelve months, its value the month's number.
        if (dynamic_cast<PoleWyboruMiesiaca *>(&widget)) {
            for (const std::string &name : PoleWyboruMiesiaca::monthNames())
                combo->addItem(qs(name));
            widenOpenedList(*combo);
        }
        QObject::connect(combo, &QComboBox::activated, combo, [id, &syncing](int index) {
            if (!syncing && index >= 0)
                post(ev::kUserValue, index + 1, id);
        });
        return combo;
    }
    if (dynamic_cast<PrzyciskMiesiecy *>(&widget)) {
        // Twelve narrow toggles numbered by month, in a smaller type so that
        // the picker keeps to a row beside its check box.
        auto *months = new QWidget(parentPeer);
        QFont small = months->font();
        small.setPixelSize(10);
        months->setFont(small);
        months->setStyleSheet("QToolButton { padding: 0px; }");
        auto *row = new QHBoxLayout(months);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        const std::vector<std::string> &names = PoleWyboruMiesiaca::monthNames();
        for (int month = 1; month <= 12; ++month) {
            auto *button = new QToolButton(months);
            button->setText(QString::number(month));
            button->setObjectName(QString("month%1").arg(month));
            button->setCheckable(true);
            button->setMinimumWidth(0);
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            if (month <= static_cast<int>(names.size()))
                button->setToolTip(qs(names[month - 1]));
            row->addWidget(button);
            QObject::connect(button, &QPushButton::clicked, button, [id, month, &syncing] {
                if (!syncing)
                    post(ev::kUserValue, month, id);
            });
        }
        return months;
    }
    if (dynamic_cast<Panel *>(&widget)) {
        auto *scroll = new QScrollArea(parentPeer);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(false);
        auto *page = new QWidget;
        page->setObjectName("page");
        scroll->setWidget(page);
        return scroll;
    }
    if (dynamic_cast<RamkaGrupujaca *>(&widget))
        return new QGroupBox(parentPeer);
    if (dynamic_cast<RamkaPrzyciskow *>(&widget)) {
        auto *frame = new QFrame(parentPeer);
        frame->setFrameShape(QFrame::NoFrame);
        return frame;
    }
    if (dynamic_cast<PoleTekstowe *>(&widget)) {
        auto *edit = new QLineEdit(parentPeer);
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this, id, &syncing](const QString &text) {
            if (syncing)
                return;
            std::string value = text.toStdString();
            auto it = m_peers.find(id);
            if (it != m_peers.end())
                it->second.pendingTexts.push_back(value);
            post(ev::kUserValue, value, id);
        });
        return edit;
    }
    if (dynamic_cast<PoleZaznaczenia *>(&widget)) {
        auto *box = new QCheckBox(parentPeer);
        QObject::connect(box, &QCheckBox::clicked, box, [box, id, &syncing](bool checked) {
            if (syncing)
                return;
            box->setProperty(kTickTakenProperty, true);
            post(ev::kUserValue, checked, id);
        });
        return box;
    }
    if (dynamic_cast<PrzyciskZIkona *>(&widget)) {
        auto *button = new QPushButton(parentPeer);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, button, [id, &syncing] {
            if (!syncing)
                post(ev::kActivate, {}, id);
        });
        return button;
    }
    if (dynamic_cast<Browser *>(&widget)) {
        auto *view = new QTableView(parentPeer);
        auto *model = new BrowserModel(id, m_icons, view);
        view->setModel(model);
        view->setItemDelegate(new PictureCellDelegate(view));
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab goes on to the window's next field, as from any other field;
        // the arrows move between rows and cells.
        view->setTabKeyNavigation(false);
        view->verticalHeader()->hide();
        QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                         [id, &syncing](const QModelIndex &current, const QModelIndex &) {
                             if (!syncing && current.isValid())
                                 post(ev::kItemMarked, current.row() + 1, id);
                         });
        // An editable list edits the cell the user activated.
        const bool cells = dynamic_cast<PrzegladarkaEdytowalna *>(&widget) != nullptr;
        QObject::connect(view, &QAbstractItemView::activated, view,
                         [id, cells, &syncing](const QModelIndex &index) {
                             if (syncing || !index.isValid())
                                 return;
                             EventParam cell;
                             if (cells)
                                 cell = std::vector<std::int64_t>{index.row() + 1, index.column() + 1};
                             gui().post(ev::kItemSelected, {}, std::move(cell), id);
                         });
        return view;
    }
    if (dynamic_cast<WdgTreeViewScalable *>(&widget)) {
        auto *tree = new QTreeWidget(parentPeer);
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Each Qt item carries its item's number in display order, from 1.
        QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                         [id, &syncing](QTreeWidgetItem *current, QTreeWidgetItem *) {
                             if (!syncing && current)
                                 post(ev::kItemMarked, current->data(0, Qt::UserRole).toInt(), id);
                         });
        QObject::connect(tree, &QTreeWidget::itemActivated, tree, [id, &syncing](QTreeWidgetItem *item, int) {
            if (syncing || !item)
                return;
            post(ev::kItemMarked, item->data(0, Qt::UserRole).toInt(), id);
            post(ev::kItemSelected, {}, id);
        });
        return tree;
    }
    if (dynamic_cast<GrupaZakladek *>(&widget)) {
        auto *group = new QWidget(parentPeer);
        auto *tabs = new QTabBar(group);
        tabs->setObjectName("tabs");
        tabs->setDrawBase(true);
        // A click on a tab takes the focus to the tabs, as Ctrl+Tab does: the
        // field that had it goes to the back with its page, and the focus
        // would otherwise move on to the window's next widget (its OK).
        tabs->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(tabs, &QTabBar::currentChanged, tabs, [id, &syncing](int index) {
            if (!syncing && index >= 0)
                post(ev::kTabSelect, index + 1, id);
        });
        return group;
    }
    if (auto *still = dynamic_cast<WdgStaticScalable *>(&widget)) {
        if (still->type == WdgStaticScalable::kLine) {
            auto *line = new QFrame(parentPeer);
            line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            return line;
        }
        if (still->type == WdgStaticScalable::kText) {
            auto *label = new QLabel(parentPeer);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        // A picture panel: its pictures are its children.
    }
    if (dynamic_cast<Rysunek *>(&widget)) {
        auto *picture = new QLabel(parentPeer);
        picture->setAlignment(Qt::AlignCenter);
        return picture;
    }
    // Drawing areas, tab pages, panels: a plain container.
    return new QWidget(parentPeer);
}

void QtFrontEnd::syncAll(Widget &widget)
{
    Peer *p = find(widget);
    if (!p)
        return;
    Syncing guard(m_keyFilter->syncing);
    if (auto *edit = qobject_cast<QLineEdit *>(p->widget.data())) {
        if (auto *field = dynamic_cast<PoleTekstowe *>(&widget)) {
            edit->setMaxLength(field->bufferLength() > 0 ? field->bufferLength() : 32767);
            edit->setEchoMode(field->unReadable ? QLineEdit::Password : QLineEdit::Normal);
        }
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(p->widget.data())) {
        auto &description = static_cast<PoleOpisu &>(widget);
        edit->setReadOnly(!description.editable);
        edit->setLineWrapMode(description.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit->setVerticalScrollBarPolicy(description.scroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
    if (auto *window = dynamic_cast<Window *>(&widget);
        window && !widget.parent() && window->minSize.width > 0)
        p->widget->setMinimumSize(window->minSize.width, window->minSize.height);
    if (auto *area = qobject_cast<QMdiArea *>(p->widget.data())) {
        Window *top = widget.window();
        area->setViewMode(top && top->hosting == Window::Hosting::Tabs ? QMdiArea::TabbedView
                                                                       : QMdiArea::SubWindowView);
        area->setTabsClosable(true);
    }
    if (auto *still = dynamic_cast<WdgStaticScalable *>(&widget); still && still->fontSize() > 0) {
        QFont font = QApplication::font();
        // As for toolbar labels: a font size counts a line's whole height.
        font.setPixelSize(std::max(1, still->fontSize() * 3 / 4));
        font.setBold(still->fontBold());
        p->widget->setFont(font);
    }
    if (auto *picture = dynamic_cast<Rysunek *>(&widget))
        static_cast<QLabel *>(p->widget.data())
            ->setPixmap(m_icons.picture(picture->icon(), qt::IconSize::Large));
    place(widget);
    syncCaption(widget, p->widget);
    syncValue(widget, *p);
    syncRows(widget, p->widget);
    if (dynamic_cast<GrupaZakladek *>(&widget))
        syncTabs(widget);
    p->widget->setEnabled(widget.isEnabled());
    if (widget.parent())
        syncVisible(widget, *p);
}

void QtFrontEnd::updated(Widget &widget, Aspect aspect)
{
    Peer *p = find(widget);
    if (!p)
        return;
    Syncing guard(m_keyFilter->syncing);
    switch (aspect) {
    case Aspect::Geometry: placeTree(widget); break;
    case Aspect::Caption: syncCaption(widget, p->widget); break;
    case Aspect::Value: syncValue(widget, *p); break;
    case Aspect::Enabled: p->widget->setEnabled(widget.isEnabled()); break;
    case Aspect::Visible: syncVisible(widget, *p); break;
    case Aspect::Items:
    case Aspect::Rows:
        syncRows(widget, p->widget);
        if (dynamic_cast<GrupaZakladek *>(&widget))
            syncTabs(widget);
        break;
    case Aspect::ActiveTab: syncTabs(widget); break;
    case Aspect::Focus:
        if (!widget.parent()) {
            // An open sub-window brought forward from behind another (the
            // window menu) is told so, as one the user clicked into.
            bool forward = false;
            if (auto *sub = qobject_cast<QMdiSubWindow *>(p->frame.data())) {
                forward = sub->isVisible() && sub != m_keyFilter->lastFrame;
                // A minimised window comes back to the front as it was.
                if (sub->isMinimized())
                    sub->showNormal();
                if (sub->mdiArea())
                    sub->mdiArea()->setActiveSubWindow(sub);
                m_keyFilter->lastFrame = sub;
            }
            p->frame->activateWindow();
            bringToFront(*p->frame);
            focusInside(*p);
            if (forward)
                post(ev::kSetFocus, {}, widget.id());
        } else {
            p->widget->setFocus(Qt::OtherFocusReason);
        }
        m_keyFilter->lastFocus = widget.id();
        break;
    case Aspect::Other: syncAll(widget); break;
    }
}

void QtFrontEnd::place(Widget &widget)
{
    Peer *p = find(widget);
    if (!p)
        return;
    Point pos = widget.currentPos();
    Size size = widget.currentSize();
    if (!widget.parent()) {
        placeWindow(static_cast<Window &>(widget), *p);
        return;
    }
    if (qobject_cast<QMenu *>(p->widget.data()))
        return;
    if (auto *bar = qobject_cast<QMenuBar *>(p->widget.data())) {
        if (QWidget *holder = bar->parentWidget(); holder && !qobject_cast<QMainWindow *>(holder))
            bar->setGeometry(0, 0, holder->width(), bar->sizeHint().height());
        return;
    }
    if (dynamic_cast<WdgToolbar *>(&widget)) {
        layoutToolbar(widget);
        return;
    }
    if (dynamic_cast<WdgToolbar *>(widget.parent())) {
        layoutToolbar(*widget.parent());
        return;
    }
    if (auto *list = dynamic_cast<PrzegladarkaEdytowalna *>(widget.parent());
        list && list->editor() == &widget && placeOverCell(*list, *p->widget))
        return;
    int parentHeight = flipHeight(*widget.parent()) - keptToTop(*widget.parent());
    QSize qtSize(size.width, size.height);
    if (size.width <= 0 || size.height <= 0) {
        if (auto *label = qobject_cast<QLabel *>(p->widget.data()); label && dynamic_cast<Napis *>(&widget))
            fitLabel(widget, *label);
        // No size given: the peer's own, grown from its lower-left corner.
        QSize hint = p->widget->sizeHint();
        qtSize =
            QSize(size.width > 0 ? size.width : hint.width(), size.height > 0 ? size.height : hint.height());
    }
    QRect geometry(pos.x, parentHeight - pos.y - qtSize.height(), qtSize.width(), qtSize.height());
    if (Window *top = widget.window(); top && top->drawingArea() == &widget && !widget.parent()->parent()) {
        // The drawing area keeps below the window's toolbar band.
        int band = bandHeight(*top);
        if (geometry.top() < band)
            geometry.setTop(band);
    }
    // A drop-down's height counts its open list; the closed box keeps its
    // own height at the top of that room.
    if (auto *combo = qobject_cast<QComboBox *>(p->widget.data()))
        geometry.setHeight(std::min(geometry.height(), combo->sizeHint().height()));
    p->widget->setGeometry(stretched(widget, geometry));
    if (dynamic_cast<GrupaZakladek *>(&widget)) {
        if (auto *tabs = p->widget->findChild<QTabBar *>("tabs", Qt::FindDirectChildrenOnly))
            tabs->setGeometry(0, 0, qtSize.width(), kTabBarHeight);
    }
    if (auto *panel = dynamic_cast<Panel *>(&widget)) {
        // The page is as big as the panel or its contents, whichever is bigger.
        // A vertical scroll bar takes its width from the page's room.
        if (QWidget *page = containerOf(p->widget); page != p->widget.data()) {
            const int height = flipHeight(*panel);
            const int bar =
                height > qtSize.height() ? p->widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
            page->resize(std::max(qtSize.width() - bar, panel->contentSize().width), height);
        }
    }
}

namespace {

// Widgets that take the room a larger form gives: lists, descriptions and
// one-line fields wide enough to hold long texts.
constexpr int kWideField = 150;
// A widget this close to the form's right edge reaches it.
constexpr int kEdgeSlack = 25;

bool growsAcross(const Widget &widget)
{
    if (dynamic_cast<const Browser *>(&widget) || dynamic_cast<const PoleOpisu *>(&widget) ||
        dynamic_cast<const WdgTreeViewScalable *>(&widget))
        return true;
    return dynamic_cast<const PoleTekstowe *>(&widget) && widget.currentSize().width >= kWideField;
}

} // namespace

// A fixed form (one that does not lay itself out again) made wider by the
// user or maximised: its lists and wide fields reaching the right edge grow
// with the width (the form keeps to its top, see keptToTop).
QRect QtFrontEnd::stretched(Widget &widget, QRect geometry) const
{
    const Widget *form = widget.parent();
    const Window *window = widget.window();
    if (!form || !window || window->resize || form != window->drawingArea())
        return geometry;
    const Peer *p = find(*form);
    if (!p || !p->laidOutWidth || !p->laidOutHeight)
        return geometry;
    const int wider = form->currentSize().width - *p->laidOutWidth;
    if (wider > 0 && growsAcross(widget) &&
        widget.currentPos().x + widget.currentSize().width >= *p->laidOutWidth - kEdgeSlack)
        geometry.setWidth(geometry.width() + wider);
    return geometry;
}

bool QtFrontEnd::placeOverCell(PrzegladarkaEdytowalna &list, QWidget &editor)
{
    auto *view = qobject_cast<QTableView *>(peer(list));
    const Point cell = list.editedCell();
    const QModelIndex index = view ? view->model()->index(cell.x - 1, cell.y - 1) : QModelIndex();
    if (!index.isValid())
        return false;
    view->scrollTo(index);
    // The cell as the view draws it, in the view's own terms (past its
    // headings and frame); the editor hides the cell's text under it.
    QRect over = view->visualRect(index).translated(view->viewport()->geometry().topLeft());
    if (auto *combo = qobject_cast<QComboBox *>(&editor))
        over.setHeight(std::max(over.height(), combo->sizeHint().height()));
    editor.setAutoFillBackground(true);
    editor.setGeometry(over);
    editor.raise();
    return true;
}

void QtFrontEnd::placeWindow(Window &window, Peer &p)
{
    // A maximised window is the window manager's to size and place, or
    // without one it has the free screen (see qt::showMaximised). Either
    // way its size is the one it has: an object that reckoned with another
    // would lay out a drawing area reaching past the window's edge.
    if (p.frame->isWindow() && p.frame->isMaximized()) {
        const Size has{p.widget->width(), p.widget->height()};
        if (p.frame->isVisible() && has.width > 0 && has.height > 0 && has != window.currentSize() &&
            !qt::windowManagerMaximises())
            gui().post(ev::kResize, std::vector<std::int64_t>{has.width, has.height}, {}, window.id());
        return;
    }
    // The window's size is that of its drawing area; its frame adds the
    // sub-window's border or the menu bar above it.
    Size size = window.currentSize();
    if (size.width > 0 && size.height > 0)
        p.widget->resize(size.width, size.height);
    QWidget *frame = p.frame;
    // A window held as a tab fills the drawing area from its top-left
    // corner, or reaches past it to the area's scroll bars when it is
    // larger; the tab is no place, and the window keeps its own.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame);
        sub && sub->mdiArea() && sub->mdiArea()->viewMode() == QMdiArea::TabbedView) {
        if (sub->isMaximized())
            sub->resize(sub->mdiArea()->viewport()->size().expandedTo(
                p.widget->size().grownBy(sub->contentsMargins())));
        return;
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        QMargins m = sub->contentsMargins();
        sub->resize(p.widget->width() + m.left() + m.right(), p.widget->height() + m.top() + m.bottom());
    } else if (auto *main = qobject_cast<QMainWindow *>(frame)) {
        int barHeight = main->menuBar() ? main->menuBar()->sizeHint().height() : 0;
        main->resize(p.widget->width(), p.widget->height() + barHeight);
    }
    const QRect space = qt::frameSpace(*frame);
    if (space.isEmpty())
        return;
    const QSize outer = qt::outerSize(*frame);
    const Point pos = window.currentPos();
    // Where the frame stands on screen was already settled for this place:
    // by us, or by the user who moved it there.
    if (p.placedAt && *p.placedAt == pos) {
        frame->move(qt::keptInside(frame->pos(), outer, space));
        return;
    }
    const bool centre = !p.placedAt && pos == Point{};
    if (centre && window.hosting != Window::Hosting::None && !frame->isVisible())
        takeTheScreen(window, *frame);
    QPoint at = qt::topLeftFor(pos, outer, space);
    if (centre)
        at = qt::centredOver(window.modal ? ownerArea(window) : space, outer);
    at = qt::keptInside(at, outer, space);
    // A sub-window opened in the middle of the area, without a place or
    // centred there by the program itself, moves clear of the others.
    const QPoint middle = qt::centredOver(space, outer);
    const bool inTheMiddle = (at - middle).manhattanLength() < kCascadeStep;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && !p.placedAt && (centre || inTheMiddle))
        at = clearOfOthers(*sub, at, outer, space);
    frame->move(at);
    // The place counts once the frame is on screen, where its size is final.
    if (!frame->isVisible())
        return;
    p.placedAt = qt::lowerLeftOf(frame->pos(), outer, space);
    if (*p.placedAt != pos)
        gui().post(ev::kMove, std::vector<std::int64_t>{p.placedAt->x, p.placedAt->y}, {}, window.id());
}

QPoint QtFrontEnd::clearOfOthers(QMdiSubWindow &sub, QPoint at, QSize outer, const QRect &space) const
{
    QMdiArea *area = sub.mdiArea();
    if (!area || area->viewMode() != QMdiArea::SubWindowView)
        return at;
    auto taken = [&](QPoint corner) {
        for (QMdiSubWindow *other : area->subWindowList()) {
            if (other != &sub && other->isVisible() && !other->isMinimized() &&
                std::abs(other->x() - corner.x()) < kCascadeStep &&
                std::abs(other->y() - corner.y()) < kCascadeStep)
                return true;
        }
        return false;
    };
    // Bounded: the space ends the steps, and so does the number of windows.
    for (qsizetype n = 0; n <= area->subWindowList().size() && taken(at); ++n) {
        const QPoint next = qt::keptInside(at + QPoint(kCascadeStep, kCascadeStep), outer, space);
        if (next == at)
            break;
        at = next;
    }
    return at;
}

void QtFrontEnd::takeTheScreen(Window &window, QWidget &frame)
{
    // The window that holds the others opens as big as the screen lets it,
    // so that theirs have room; the size reaches its object as the user's.
    // Without a window manager there is no border to leave room for.
    QSize room = qt::roomForWindows(nullptr);
    if (!qt::windowManagerMaximises()) {
        QScreen *screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
        room = screen ? screen->availableGeometry().size() : QSize();
    }
    if (auto *main = qobject_cast<QMainWindow *>(&frame); main && main->menuBar())
        room.setHeight(room.height() - main->menuBar()->sizeHint().height());
    if (room.isValid() && Size{room.width(), room.height()} != window.currentSize())
        gui().post(ev::kResize, std::vector<std::int64_t>{room.width(), room.height()}, {}, window.id());
}

QRect QtFrontEnd::ownerArea(const Window &window) const
{
    const Peer *own = find(window);
    const Peer *owner = window.owner ? find(*window.owner) : nullptr;
    QWidget *frame = owner ? owner->frame.data() : nullptr;
    if ((!frame || !frame->isVisible()) && own->opener && own->opener != own->frame)
        frame = own->opener.data();
    if (!frame) {
        Window *host = hostWindow();
        const Peer *hostPeer = host && host != &window ? find(*host) : nullptr;
        frame = hostPeer ? hostPeer->frame.data() : nullptr;
    }
    if (!frame || !frame->isVisible())
        return qt::frameSpace(*own->frame);
    return qt::areaOf(*frame);
}

void QtFrontEnd::placeTree(Widget &widget)
{
    place(widget);
    for (const auto &child : widget.children()) {
        if (!child->isDestroyed() && find(*child))
            placeTree(*child);
    }
}

void QtFrontEnd::syncCaption(Widget &widget, QWidget *peer)
{
    const QString caption = qs(widget.caption());
    if (auto *window = dynamic_cast<Window *>(&widget); window && !widget.parent()) {
        Peer *p = find(widget);
        for (QWidget *w : {peer, p ? p->frame.data() : nullptr}) {
            if (!w)
                continue;
            w->setWindowTitle(caption);
            if (window->icon > 0)
                w->setWindowIcon(m_icons.icon(window->icon));
        }
        return;
    }
    if (dynamic_cast<WdgToolbarPushButton *>(&widget) || dynamic_cast<WdgToolbarStatic *>(&widget)) {
        syncToolbarItem(widget, peer);
        return;
    }
    if (auto *menu = qobject_cast<QMenu *>(peer)) {
        menu->setTitle(menuText(widget.caption()));
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(peer)) {
        label->setText(lines(widget.caption()));
    } else if (auto *box = qobject_cast<QCheckBox *>(peer)) {
        box->setText(caption);
    } else if (auto *group = qobject_cast<QGroupBox *>(peer)) {
        group->setTitle(caption);
    } else if (auto *button = qobject_cast<QPushButton *>(peer)) {
        auto &model = static_cast<PrzyciskZIkona &>(widget);
        // Blanks before a caption made room for the icon; ours stands beside it.
        button->setText(model.icon() > 0 ? caption.trimmed() : caption);
        if (model.icon() > 0) {
            button->setIcon(m_icons.icon(model.icon()));
            button->setIconSize(QSize(16, 16));
        } else {
            button->setIcon(QIcon());
        }
        button->setFocusPolicy(model.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        if (!model.helpLink.empty())
            button->setToolTip(qs(model.helpLink));
    }
    if (!widget.hint().empty())
        peer->setToolTip(qs(widget.hint()));
    // A button's function key is told by its tooltip (and to screen readers).
    if (auto *model = dynamic_cast<PrzyciskZIkona *>(&widget); model && model->shortcut() != 0) {
        const QString key = qs(keys::nameOf(model->shortcut()));
        const QString tip = peer->toolTip();
        if (!key.isEmpty() && !tip.endsWith("(" + key + ")"))
            peer->setToolTip(tip.isEmpty() ? key : tip + " (" + key + ")");
        peer->setAccessibleDescription(key);
    }
    if (widget.parent() && dynamic_cast<GrupaZakladek *>(widget.parent()))
        syncTabs(*widget.parent());
    // A widget without a size of its own takes what its text needs.
    if (widget.parent() && (widget.currentSize().width <= 0 || widget.currentSize().height <= 0))
        place(widget);
}

void QtFrontEnd::syncValue(Widget &widget, Peer &peer)
{
    auto tookTyped = [&] {
        auto typed = std::find_if(peer.pendingTexts.begin(), peer.pendingTexts.end(),
                                  [&](const std::string &t) { return holdsTyped(widget, t); });
        if (typed == peer.pendingTexts.end()) {
            peer.pendingTexts.clear();
            return false;
        }
        // The object took what the user typed; later typing stays in the peer.
        peer.pendingTexts.erase(peer.pendingTexts.begin(), typed + 1);
        return true;
    };
    if (auto *edit = qobject_cast<QLineEdit *>(peer.widget.data())) {
        if (tookTyped())
            return;
        std::string text = shownText(widget);
        if (edit->text().toStdString() != text)
            edit->setText(qs(text));
    } else if (auto *description = qobject_cast<QPlainTextEdit *>(peer.widget.data())) {
        if (tookTyped())
            return;
        const std::string &text = static_cast<PoleOpisu &>(widget).pobierzDana();
        if (objectLines(description->toPlainText()) != text)
            description->setPlainText(lines(text));
    } else if (auto *combo = qobject_cast<QComboBox *>(peer.widget.data())) {
        if (auto *month = dynamic_cast<PoleWyboruMiesiaca *>(&widget))
            combo->setCurrentIndex(month->pobierzDana() - 1);
        else
            combo->setCurrentIndex(static_cast<PoleZwijane &>(widget).position() - 1);
    } else if (auto *months = dynamic_cast<PrzyciskMiesiecy *>(&widget)) {
        for (int month = 1; month <= 12; ++month) {
            if (auto *button = peer.widget->findChild<QToolButton *>(QString("month%1").arg(month)))
                button->setChecked(months->isMarked(month));
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(peer.widget.data())) {
        box->setChecked(static_cast<PoleZaznaczenia &>(widget).pobierzDana());
    }
}

namespace {

// A list that holds nothing yet may keep one blank row in its place; a
// highlight on it would look like something to choose.
bool onlyBlankRow(Browser &browser)
{
    if (browser.rowCount() != 1)
        return false;
    const std::vector<std::string> cells = browser.rowTexts(1);
    return std::all_of(cells.begin(), cells.end(),
                       [](const std::string &cell) { return text::trim(cell).empty(); });
}

} // namespace

void QtFrontEnd::syncRows(Widget &widget, QWidget *peer)
{
    if (qobject_cast<QMenu *>(peer)) {
        syncMenu(widget, peer);
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(peer)) {
        auto *dropDownPtr = dynamic_cast<PoleZwijane *>(&widget);
        if (!dropDownPtr)
            return; // a month chooser's months never change
        auto &dropDown = *dropDownPtr;
        combo->clear();
        for (int i = 1; i <= dropDown.itemCount(); ++i)
            combo->addItem(qs(dropDown.itemText(i)));
        combo->setCurrentIndex(dropDown.position() - 1);
        widenOpenedList(*combo);
        return;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(peer)) {
        if (auto *model = dynamic_cast<WdgTreeViewScalable *>(&widget))
            syncTree(*model, *tree);
        return;
    }
    auto *view = qobject_cast<QTableView *>(peer);
    auto *browser = dynamic_cast<Browser *>(&widget);
    if (!view || !browser)
        return;
    // The current row follows the object's; the column stays the one the
    // user is on, so that Enter edits that cell again, not the row's first.
    const auto *editable = dynamic_cast<PrzegladarkaEdytowalna *>(browser);
    int column = view->currentIndex().isValid() ? view->currentIndex().column()
                 : editable                     ? editable->colPos - 1
                                                : 0;
    if (auto *model = dynamic_cast<BrowserModel *>(view->model()))
        model->reload();
    // A tick is edited in one step: once the user set it, or left its row
    // for another, and the list shows its rows anew, the cell shows its
    // picture again, as the other cells do, and no check box stays over it.
    if (editable) {
        Field *editor = editable->editor();
        if (QWidget *box = editor && !editor->isDestroyed() ? this->peer(*editor) : nullptr;
            qobject_cast<QCheckBox *>(box) && box->isVisible() &&
            (box->property(kTickTakenProperty).toBool() || browser->nPos() != editable->editedCell().x)) {
            const bool focused = box->hasFocus();
            box->hide();
            if (focused)
                view->setFocus();
        }
    }
    qt::sizeColumns(*view, browser->columnWidths(), browser->headings());
    if (browser->nPos() > 0 && !onlyBlankRow(*browser)) {
        column = std::clamp(column, 0, std::max(0, view->model()->columnCount() - 1));
        QModelIndex current = view->model()->index(browser->nPos() - 1, column);
        view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        view->scrollTo(current);
    } else {
        view->selectionModel()->clearSelection();
    }
}

void QtFrontEnd::syncTree(WdgTreeViewScalable &model, QTreeWidget &tree)
{
    const std::vector<WdgTreeViewScalable::TreeItem *> items = model.items();
    // The items are built again only when they changed, so that marking an
    // item keeps what the user opened and where the view is scrolled.
    QStringList shape;
    for (const WdgTreeViewScalable::TreeItem *item : items) {
        int depth = 0;
        for (const auto *up = item->parent; up; up = up->parent)
            ++depth;
        shape << QString::number(depth) + ":" + QString::number(item->icon) + ":" + qs(item->caption);
    }
    const char *kShape = "zvTreeShape";
    std::vector<QTreeWidgetItem *> peers;
    if (tree.property(kShape).toStringList() != shape || tree.topLevelItemCount() == 0) {
        tree.clear();
        std::map<const WdgTreeViewScalable::TreeItem *, QTreeWidgetItem *> made;
        int number = 0;
        for (const WdgTreeViewScalable::TreeItem *item : items) {
            auto *entry = item->parent && made.count(item->parent) ? new QTreeWidgetItem(made[item->parent])
                                                                   : new QTreeWidgetItem(&tree);
            entry->setText(0, qs(item->caption));
            entry->setData(0, Qt::UserRole, ++number);
            if (item->icon > 0)
                entry->setIcon(0, QIcon(m_icons.picture(item->icon, qt::IconSize::Small)));
            made[item] = entry;
            peers.push_back(entry);
        }
        for (std::size_t i = 0; i < items.size(); ++i)
            peers[i]->setExpanded(items[i]->expanded);
        tree.setProperty(kShape, shape);
    } else {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            peers.push_back(*it);
    }
    const auto found = std::find(items.begin(), items.end(), model.marked());
    if (found == items.end() || peers.size() != items.size()) {
        tree.setCurrentItem(nullptr);
        tree.clearSelection();
        return;
    }
    QTreeWidgetItem *current = peers[static_cast<std::size_t>(found - items.begin())];
    for (QTreeWidgetItem *up = current->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree.setCurrentItem(current);
    tree.scrollToItem(current);
}

void QtFrontEnd::syncTabs(Widget &group)
{
    auto *tabsGroup = dynamic_cast<GrupaZakladek *>(&group);
    Peer *p = find(group);
    if (!tabsGroup || !p)
        return;
    auto *tabs = p->widget->findChild<QTabBar *>("tabs", Qt::FindDirectChildrenOnly);
    if (!tabs)
        return;
    Syncing guard(m_keyFilter->syncing);
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
    // A tab taken out of the group keeps its place, hidden, so that the
    // bar's positions stay the group's numbers.
    for (std::size_t n = 0; n < tabsGroup->Zakladka.size(); ++n) {
        const Widget *page = tabsGroup->Zakladka[n];
        if (page->isDestroyed())
            continue;
        const int index = tabs->addTab(qs(page->caption()));
        tabs->setTabVisible(index, !tabsGroup->isHidden(static_cast<int>(n) + 1));
    }
    if (tabsGroup->active() >= 1)
        tabs->setCurrentIndex(tabsGroup->active() - 1);
    tabs->raise();
}

void QtFrontEnd::syncVisible(Widget &widget, Peer &peer)
{
    if (auto *menu = qobject_cast<QMenu *>(peer.widget.data())) {
        if (dynamic_cast<WdgMenuBar *>(widget.parent()))
            menu->menuAction()->setVisible(widget.isVisible());
        else if (!widget.isVisible())
            menu->hide();
        else if (auto *popUpMenu = dynamic_cast<WdgCustomMenu *>(&widget);
                 popUpMenu && popUpMenu->isPoppedUp())
            popUp(widget, menu);
        return;
    }
    if (widget.parent()) {
        peer.widget->setVisible(widget.isVisible());
        return;
    }
    if (!widget.isVisible()) {
        peer.frame->hide();
        return;
    }
    auto &shown = static_cast<Window &>(widget);
    if (!peer.frame->isVisible() && !peer.placedAt && shown.hosting == Window::Hosting::None)
        keepDesignedSize(shown, peer);
    peer.widget->show();
    // The window that holds the others and has no place of its own opens
    // maximised: the window manager gives it the free screen (without one,
    // the front-end does), and the size reaches the object as the user's.
    auto &window = static_cast<Window &>(widget);
    if (peer.frame->isWindow() && !peer.frame->isVisible() && !peer.placedAt &&
        window.hosting != Window::Hosting::None && window.currentPos() == Point{})
        qt::showMaximised(*peer.frame);
    else
        peer.frame->show();
    bringToFront(*peer.frame);
    // Placed again: the frame's size is known only once it is on screen.
    place(widget);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(peer.frame.data()); sub && sub->mdiArea()) {
        sub->mdiArea()->setActiveSubWindow(sub);
        focusInside(peer);
    }
}

void QtFrontEnd::keepDesignedSize(Window &window, Peer &peer)
{
    // The form's widgets stand where it laid them out for this size: a
    // smaller window would hide some of them, or let Tab reach fields out
    // of sight.
    const Size designed = window.currentSize();
    QSize least(std::max(designed.width, window.minSize.width),
                std::max(designed.height, window.minSize.height));
    // A window of its own is wide enough for its title bar to show the
    // whole title (a narrow dialog's form keeps its size, with room beside
    // it); the object learns the width as the user's.
    if (peer.frame->isWindow() && designed.height > 0) {
        const int titled = qt::titleBarWidth(qs(window.title()));
        if (titled > least.width()) {
            least.setWidth(titled);
            gui().post(ev::kResize, std::vector<std::int64_t>{titled, designed.height}, {}, window.id());
        }
    }
    // Made larger by the user, a form laid out for a fixed size keeps to
    // the top-left corner instead of sliding down with the bottom edge. A
    // window that lays itself out again when resized places its own
    // widgets; its tab pages still keep theirs.
    std::function<void(Widget &)> note = [&](Widget &w) {
        const bool fixedForm = &w == window.drawingArea() && !window.resize;
        if (fixedForm || dynamic_cast<GrupaZakladek *>(w.parent())) {
            if (Peer *container = find(w)) {
                container->laidOutHeight = w.currentSize().height;
                container->laidOutWidth = w.currentSize().width;
            }
        }
        for (const auto &child : w.children()) {
            if (!child->isDestroyed())
                note(*child);
        }
    };
    note(window);
    if (least.width() <= 0 || least.height() <= 0)
        return;
    peer.widget->setMinimumSize(least);
    // A sub-window's frame adds its border and title (a tab adds none).
    if (auto *sub = qobject_cast<QMdiSubWindow *>(peer.frame.data());
        sub && sub->mdiArea() && sub->mdiArea()->viewMode() == QMdiArea::SubWindowView)
        sub->setMinimumSize(least.grownBy(sub->contentsMargins()));
}

int QtFrontEnd::keptToTop(const Widget &container) const
{
    const Peer *p = find(container);
    if (!p || !p->laidOutHeight)
        return 0;
    return std::max(0, container.currentSize().height - *p->laidOutHeight);
}

void QtFrontEnd::focusInside(Peer &peer)
{
    // A window of its own gets the focus from the desktop when it becomes
    // active; a sub-window shares its frame's, which stays where it was
    // (a button of the side panel, say) unless the sub-window takes it.
    if (!qobject_cast<QMdiSubWindow *>(peer.frame.data()) || !peer.widget || !peer.widget->isVisible())
        return;
    QWidget *inner = peer.widget;
    QWidget *focused = QApplication::focusWidget();
    if (focused && inner->isAncestorOf(focused))
        return;
    // The widget that last had the focus in the window, else its first one.
    QWidget *last = inner->focusWidget();
    if (last && last != inner && inner->isAncestorOf(last) && last->isVisible() && last->isEnabled()) {
        last->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (QWidget *w = inner->nextInFocusChain(); w && w != inner; w = w->nextInFocusChain()) {
        if (inner->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void QtFrontEnd::destroyed(Widget &widget)
{
    Widget *parent = widget.parent();
    forget(widget);
    if (parent && dynamic_cast<GrupaZakladek *>(parent))
        syncTabs(*parent);
}

void QtFrontEnd::forget(Widget &widget)
{
    QPointer<QWidget> frame;
    QPointer<QWidget> opener;
    if (Peer *p = find(widget)) {
        frame = p->frame;
        opener = p->focusedAtOpening;
    }
    std::function<void(Widget &)> drop = [&](Widget &w) {
        m_peers.erase(w.id());
        for (const auto &child : w.children())
            drop(*child);
    };
    drop(widget);
    if (frame) {
        const bool hadFocus =
            frame->isAncestorOf(QApplication::focusWidget()) || frame == QApplication::focusWidget();
        frame->hide();
        delete frame.data();
        if (hadFocus)
            giveFocusBack(opener);
    }
}

// After a window closes, the focus goes back to what opened it (a side-panel
// button, a list), not to wherever the toolkit puts it (the toolbar's first
// button), once the toolkit has settled which window is active; not when
// another window took the focus meanwhile.
void QtFrontEnd::giveFocusBack(QPointer<QWidget> opener)
{
    if (!opener)
        return;
    QTimer::singleShot(0, opener, [opener] {
        if (!opener || !opener->isVisible() || !opener->isEnabled())
            return;
        QWidget *now = QApplication::focusWidget();
        const bool inAnotherWindow =
            now && now != opener && !qobject_cast<QToolButton *>(now) &&
            (QApplication::activeModalWidget() || (now->window() != opener->window()));
        if (inAnotherWindow)
            return;
        for (QWidget *w = now; w; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow *>(w) && !w->isAncestorOf(opener))
                return;
        }
        opener->setFocus(Qt::OtherFocusReason);
    });
}

bool QtFrontEnd::anyWindowOpen() const
{
    for (const auto &[id, peer] : m_peers) {
        if (peer.frame && peer.frame->isWindow() && peer.frame->isVisible())
            return true;
        if (qobject_cast<QMdiSubWindow *>(peer.frame.data()) && peer.frame->isVisible())
            return true;
    }
    return false;
}

void QtFrontEnd::watchQueue(EventQueue &queue)
{
    if (m_watched == &queue)
        return;
    m_watched = &queue;
    // Another thread's post wakes Qt's loop; wakeUp is safe from any thread.
    queue.setWakeup([] {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    });
}

void QtFrontEnd::pump(EventQueue &queue)
{
    watchQueue(queue);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtFrontEnd::settleTypedTexts()
{
    Syncing guard(m_keyFilter->syncing);
    for (auto &[id, peer] : m_peers) {
        if (peer.pendingTexts.empty() || !peer.widget)
            continue;
        const std::string typed = peer.pendingTexts.back();
        peer.pendingTexts.clear();
        Widget *object = gui().find(id);
        if (!object || holdsTyped(*object, typed))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(peer.widget.data())) {
            const std::string held = shownText(*object);
            // A date or an amount means something only once it is typed
            // whole: it settles when the user leaves the field.
            const bool inSteps = dynamic_cast<PoleDaty *>(object) || dynamic_cast<PoleLiczby *>(object);
            if (edit->text().toStdString() == held || (inSteps && edit->hasFocus()))
                continue;
            const int cursor = edit->cursorPosition();
            edit->setText(qs(held));
            edit->setCursorPosition(std::min<int>(cursor, edit->text().size()));
        } else if (auto *description = qobject_cast<QPlainTextEdit *>(peer.widget.data())) {
            const std::string &held = static_cast<PoleOpisu &>(*object).pobierzDana();
            if (objectLines(description->toPlainText()) != held)
                description->setPlainText(lines(held));
        }
    }
}

void QtFrontEnd::waitForInput(EventQueue &queue)
{
    watchQueue(queue);
    // Every text typed so far has reached its object: a field shows what
    // its object holds, not what it refused.
    settleTypedTexts();
    while (queue.isEmpty()) {
        if (!anyWindowOpen()) {
            if (queue.isIdle())
                throw std::logic_error("an event loop waits for the user, but no window is open");
            queue.waitForEvent(std::chrono::milliseconds(50));
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

QWidget *QtFrontEnd::dialogOwner() const
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow()) {
        auto *area = active->findChild<QMdiArea *>();
        QMdiSubWindow *sub = area ? area->activeSubWindow() : nullptr;
        return sub && sub->isVisible() ? sub : active;
    }
    Window *host = hostWindow();
    const Peer *p = host ? find(*host) : nullptr;
    return p ? p->frame.data() : nullptr;
}

std::optional<std::string> QtFrontEnd::choosePath(const PathRequest &request)
{
    Syncing guard(m_keyFilter->syncing);
    return qt::choosePath(request, dialogOwner());
}

Result<PrintOutcome> QtFrontEnd::print(const PrintRequest &request)
{
    Syncing guard(m_keyFilter->syncing);
    return qt::printWithDialog(request, dialogOwner(),
                               [this](const Message &message) { return show(message); });
}

void QtFrontEnd::repaint(Window &window)
{
    if (Peer *p = find(window))
        p->frame->repaint();
}

void QtFrontEnd::layoutToolbar(Widget &toolbar)
{
    Peer *bar = find(toolbar);
    Widget *holder = toolbar.parent();
    if (!bar || !holder)
        return;
    Size size = toolbar.currentSize();
    if (!holder->parent()) {
        // A window's toolbar: the band along its top edge, as wide as the window.
        QWidget *windowPeer = peer(*holder);
        bar->widget->setGeometry(0, 0, windowPeer ? windowPeer->width() : size.width, size.height);
    } else {
        Point pos = toolbar.currentPos();
        bar->widget->setGeometry(pos.x, flipHeight(*holder) - pos.y - size.height, size.width, size.height);
    }
    // The items stand where the toolbar laid them out, but a label takes the
    // room its text needs: all of it when it sizes itself to its text, never
    // more than that otherwise ("!" beside a button is not ten buttons wide).
    // The items after a label move by the difference.
    int shift = 0;
    for (const auto &child : toolbar.children()) {
        Peer *item = child->isDestroyed() ? nullptr : find(*child);
        if (!item)
            continue;
        // Hints and kinds are plain members, set after the items were made.
        if (auto *button = dynamic_cast<WdgToolbarPushButton *>(child.get()))
            item->widget->setToolTip(qs(button->helpLink));
        else
            syncToolbarItem(*child, item->widget, /*relayout=*/false);
        Point pos = child->currentPos();
        Size own = child->currentSize();
        int width = own.width;
        int height = own.height > 0 ? own.height : size.height;
        auto *label = dynamic_cast<WdgToolbarStatic *>(child.get());
        if (auto *text = qobject_cast<QLabel *>(item->widget.data());
            text && label && !label->isSeparator()) {
            int needed = text->fontMetrics().horizontalAdvance(text->text()) + 2 * kLabelMargin;
            width = label->autoSize ? needed : std::min(width, needed);
        }
        item->widget->setGeometry(pos.x + shift, size.height - pos.y - height, width, height);
        if (!WdgToolbar::leftOut(*child))
            shift += width - own.width;
    }
}

void QtFrontEnd::syncToolbarItem(Widget &item, QWidget *peer, bool relayout)
{
    if (auto *button = dynamic_cast<WdgToolbarPushButton *>(&item)) {
        auto *tool = qobject_cast<QToolButton *>(peer);
        if (!tool)
            return;
        auto *bar = dynamic_cast<WdgToolbar *>(item.parent());
        qt::IconSize size = bar && bar->largeIcons ? qt::IconSize::Large : qt::IconSize::Small;
        tool->setIcon(QIcon(m_icons.picture(button->icon(), size)));
        tool->setIconSize(QSize(static_cast<int>(size), static_cast<int>(size)));
        tool->setToolTip(qs(button->helpLink));
        // Flat on the bar, or a raised face for the larger look.
        tool->setAutoRaise(button->colorBG != kRaisedFace);
        QPalette palette = tool->palette();
        if (std::optional<QColor> colour = colourOf(button->colorBG))
            palette.setColor(QPalette::Button, *colour);
        else
            palette.setColor(QPalette::Button, QApplication::palette().color(QPalette::Button));
        tool->setPalette(palette);
        return;
    }
    auto *label = qobject_cast<QLabel *>(peer);
    auto &model = static_cast<WdgToolbarStatic &>(item);
    if (!label)
        return;
    if (model.isSeparator()) {
        label->clear();
        label->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    } else {
        label->setFrameStyle(QFrame::NoFrame);
        label->setText(lines(model.caption()));
        label->setContentsMargins(kLabelMargin, 0, kLabelMargin, 0);
        QFont font = QApplication::font();
        // A font size counts a text line's whole height; Qt's pixel size
        // is the letters' em, about three quarters of it.
        if (model.fontSize > 0)
            font.setPixelSize(std::max(1, model.fontSize * 3 / 4));
        font.setBold(model.fontBold);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(
            QPalette::WindowText,
            colourOf(model.colorFG).value_or(QApplication::palette().color(QPalette::WindowText)));
        label->setPalette(palette);
    }
    if (relayout && item.parent())
        layoutToolbar(*item.parent());
}

void QtFrontEnd::syncMenu(Widget &widget, QWidget *peer)
{
    auto *menu = qobject_cast<QMenu *>(peer);
    auto *model = dynamic_cast<WdgCustomMenu *>(&widget);
    if (!menu || !model)
        return;
    if (model->UseImmersiveDarkMode) {
        menu->setPalette(darkPalette());
        if (auto *bar = qobject_cast<QMenuBar *>(menu->parentWidget())) {
            bar->setPalette(darkPalette());
            bar->setAutoFillBackground(true);
        }
    }
    menu->clear();
    const WidgetId id = widget.id();
    int number = 0;
    for (const WdgCustomMenu::Item &item : model->items()) {
        ++number;
        if (item.style == WdgCustomMenu::kSeparator) {
            menu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (item.submenu && !item.submenu->isDestroyed()) {
            auto *sub = qobject_cast<QMenu *>(ensurePeer(*item.submenu));
            if (!sub)
                continue;
            sub->setTitle(menuText(item.caption));
            action = menu->addMenu(sub);
        } else {
            // The choice goes to the menu object, which runs the item's action.
            action = menu->addAction(menuText(item.caption));
            // The key shown after the tab works as the item's shortcut.
            if (const qsizetype tab = action->text().indexOf('\t'); tab >= 0) {
                action->setShortcut(QKeySequence::fromString(action->text().mid(tab + 1).trimmed(),
                                                             QKeySequence::PortableText));
                action->setText(action->text().left(tab));
            }
            QObject::connect(action, &QAction::triggered, menu,
                             [id, number] { post(ev::kItemSelected, number, id); });
        }
        action->setEnabled(item.enabled);
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
}

void QtFrontEnd::popUp(Widget &menu, QWidget *peer)
{
    auto *qmenu = qobject_cast<QMenu *>(peer);
    if (!qmenu)
        return;
    // At the menu's place in its owner: lower-left corner, y upwards.
    Point pos = menu.currentPos();
    QWidget *owner = menu.parent() ? this->peer(*menu.parent()) : nullptr;
    QPoint global = owner ? owner->mapToGlobal(QPoint(pos.x, owner->height() - pos.y)) : QCursor::pos();
    qmenu->popup(global);
}

bool QtFrontEnd::arrangeWindows(Window &main, WindowArrangement how)
{
    QMdiArea *area = windowArea(main);
    if (!area || area->viewMode() != QMdiArea::SubWindowView)
        return false;
    // The sub-windows' new places come back as moves and resizes.
    switch (how) {
    case WindowArrangement::Cascade: {
        // Each a step further down and right, as large as it is, the last on top.
        int step = 0;
        for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
            if (!sub->isVisible() || sub->isMinimized())
                continue;
            sub->move(step * kCascadeStep, step * kCascadeStep);
            sub->raise();
            ++step;
        }
        break;
    }
    case WindowArrangement::Tile: area->tileSubWindows(); break;
    case WindowArrangement::MinimiseAll:
        for (QMdiSubWindow *sub : area->subWindowList())
            sub->showMinimized();
        break;
    }
    return true;
}

bool QtFrontEnd::turnTab(QObject *focused, bool back)
{
    Widget *object = gui().find(keyTarget(focused));
    Window *window = object ? object->window() : nullptr;
    if (!window || window->isDestroyed())
        return false;
    GrupaZakladek *group = GrupaZakladek::turnedByCtrlTab(object, *window);
    Peer *p = group ? find(*group) : nullptr;
    auto *tabs = p ? p->widget->findChild<QTabBar *>("tabs", Qt::FindDirectChildrenOnly) : nullptr;
    if (!tabs || tabs->count() == 0)
        return false;
    // The group's object chooses the page, as for a click on its tab.
    if (const int next = group->nextShown(back)) {
        post(ev::kTabSelect, next, group->id());
        // The focus leaves the page that goes to the back for the tabs.
        if (QWidget *had = QApplication::focusWidget(); had && p->widget->isAncestorOf(had))
            tabs->setFocus(Qt::TabFocusReason);
    }
    return true;
}

bool QtFrontEnd::keyLeftOver(Window &window, int key)
{
    Peer *p = find(window);
    if (!p || window.parent())
        return false;
    if (key == keys::kEnter) {
        // The focused push button of this window, as a press of Space would
        // (check boxes and toggles keep Enter out of their state).
        QWidget *focused = QApplication::focusWidget();
        QAbstractButton *button = qobject_cast<QPushButton *>(focused);
        if (!button)
            button = qobject_cast<QToolButton *>(focused);
        if (button && button->isCheckable())
            button = nullptr;
        Widget *object = button ? gui().find(idOf(button)) : nullptr;
        if (!object || object->window() != &window || !button->isEnabled() || !button->isVisible())
            return false;
        button->click();
        return true;
    }
    // A sub-window closes on Esc by the same way as by its close box: the
    // window's own decision, questions about unsaved changes included.
    if (key == keys::kEscape && !window.modal && qobject_cast<QMdiSubWindow *>(p->frame.data())) {
        post(ev::kClose, {}, window.id());
        return true;
    }
    return false;
}

std::optional<Size> QtFrontEnd::frameContentSize(QWidget *frame) const
{
    if (!frame || frame->isMinimized() || frame->isMaximized())
        return std::nullopt;
    QSize inner;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        if (!sub->mdiArea())
            return std::nullopt;
        inner = sub->size().shrunkBy(sub->contentsMargins());
    } else if (auto *main = qobject_cast<QMainWindow *>(frame)) {
        inner = QSize(main->width(), main->height() - (main->menuBar() ? main->menuBar()->height() : 0));
    } else if (frame->isWindow()) {
        inner = frame->size();
    }
    if (inner.width() <= 0 || inner.height() <= 0)
        return std::nullopt;
    return Size{inner.width(), inner.height()};
}

std::optional<Point> QtFrontEnd::framePosition(QWidget *frame) const
{
    if (!frame || frame->isMinimized())
        return std::nullopt;
    // A tab is no place: scrolling the area moves the window held in it,
    // and the window keeps its own place.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame);
        sub && (!sub->mdiArea() || sub->mdiArea()->viewMode() == QMdiArea::TabbedView))
        return std::nullopt;
    if (!frame->isWindow() && !qobject_cast<QMdiSubWindow *>(frame))
        return std::nullopt;
    const QRect space = qt::frameSpace(*frame);
    if (space.isEmpty())
        return std::nullopt;
    return qt::lowerLeftOf(frame->pos(), qt::outerSize(*frame), space);
}

// ---------------------------------------------------------------------------
// Message boxes

namespace {

struct BoxLook {
    const char *title;
    QMessageBox::Icon icon;
};

BoxLook lookOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Failure: return {"Niepowodzenie", QMessageBox::Warning};
    case MessageKind::Notice:
    case MessageKind::HideableNotice:
    case MessageKind::TimedNotice: return {"Powiadomienie", QMessageBox::Information};
    case MessageKind::Fatal: return {"Błąd krytyczny", QMessageBox::Critical};
    case MessageKind::Question:
    case MessageKind::HideableQuestion:
    case MessageKind::TimedQuestion:
    case MessageKind::CustomQuestion: return {"Pytanie", QMessageBox::Question};
    }
    return {"", QMessageBox::NoIcon};
}

// A message box. One whose buttons are all the program's own choices (a
// custom question) has no button of Qt's to stand for closing it: Esc, the
// close box and the window manager's close then close it with no button
// chosen.
//
// A box that opens while the user types in a field (a question its typing
// asks) does not take the Tab typed on to leave the field: the first Tab
// pressed in it, before any other key, leaves the focus on the default
// button.
class MessageBox final : public QMessageBox {
public:
    bool closesWithoutChoice = false;
    bool typedOnFromField = false;
    // The window the box stands centred over: the one that asks. Without
    // it the toolkit centres the box over the main window, whatever
    // sub-window asked.
    QPointer<QWidget> over;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        // Its size is final once shown; placed before it reaches the screen.
        if (over)
            qt::centreDialogOver(*this, over);
        if (!typedOnFromField)
            return;
        installEventFilter(this);
        for (QWidget *child : findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (typedOnFromField && event->type() == QEvent::KeyPress) {
            typedOnFromField = false;
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (closesWithoutChoice && event->matches(QKeySequence::Cancel)) {
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (closesWithoutChoice) {
            QDialog::closeEvent(event);
            return;
        }
        QMessageBox::closeEvent(event);
    }
};

} // namespace

Answer QtFrontEnd::show(const Message &message)
{
    BoxLook look = lookOf(message.kind);
    MessageBox box;
    QWidget *focused = QApplication::focusWidget();
    box.typedOnFromField = qobject_cast<QLineEdit *>(focused) || insideLinesEditor(focused);
    box.setWindowTitle(message.title.empty() ? QString::fromUtf8(look.title) : qs(message.title));
    box.setIcon(look.icon);
    box.setTextFormat(Qt::PlainText);
    box.setText(lines(message.text));

    std::vector<QAbstractButton *> buttons;
    auto add = [&](const QString &caption, QMessageBox::ButtonRole role) {
        buttons.push_back(box.addButton(caption, role));
    };
    switch (message.kind) {
    case MessageKind::Question:
    case MessageKind::HideableQuestion:
    case MessageKind::TimedQuestion:
        add("Tak", QMessageBox::YesRole);
        add("Nie", QMessageBox::NoRole);
        box.setDefaultButton(static_cast<QPushButton *>(buttons[message.noByDefault ? 1 : 0]));
        break;
    case MessageKind::CustomQuestion:
        for (const std::string &caption : message.captions)
            add(qs(caption), QMessageBox::AcceptRole);
        box.closesWithoutChoice = true;
        if (!buttons.empty())
            box.setDefaultButton(static_cast<QPushButton *>(buttons[0]));
        break;
    default: add("OK", QMessageBox::AcceptRole); break;
    }
    if (message.kind == MessageKind::HideableQuestion)
        box.setCheckBox(new QCheckBox("Nie pytaj więcej"));
    else if (message.kind == MessageKind::HideableNotice)
        box.setCheckBox(new QCheckBox("Nie pokazuj więcej"));

    // The timed kinds close by themselves: a question then answers no.
    bool timedOut = false;
    QTimer timer;
    if ((message.kind == MessageKind::TimedQuestion || message.kind == MessageKind::TimedNotice) &&
        message.timeoutSeconds > 0) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            timedOut = true;
            box.done(0);
        });
        timer.start(message.timeoutSeconds * 1000);
    }

    // As wide as any window of its own: its title bar shows the whole title.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const QMargins margins = grid->contentsMargins() + box.contentsMargins();
        const int least = qt::titleBarWidth(box.windowTitle()) - margins.left() - margins.right();
        grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(),
                      0, 1, grid->columnCount());
    }

    box.over = dialogOwner();
    Syncing guard(m_keyFilter->syncing);
    box.exec();

    Answer answer;
    if (timedOut) {
        answer.button = message.kind == MessageKind::TimedQuestion ? 2 : 0;
        return answer;
    }
    QAbstractButton *clicked = box.clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked)
            answer.button = static_cast<int>(i) + 1;
    }
    if (box.checkBox())
        answer.dontAskAgain = box.checkBox()->isChecked();
    return answer;
}

} // namespace zv
