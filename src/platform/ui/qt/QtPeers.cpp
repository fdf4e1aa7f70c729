// Widget peers by kind: the native widget each object gets when it is
// created (a window or the frame holding its menu bar, the area holding the
// other windows, fields, lists, trees, tab groups, menus and toolbars), with
// the signals that turn the user's input into events of the object. What
// the peers show afterwards is the sync's (QtSync.cpp), where they stand the
// placement's (QtPlacement.cpp).
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/ui/Browser.h"
#include "platform/ui/GrupaOpcji.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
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
#include "platform/ui/qt/QtBrowserModel.h"
#include "platform/ui/qt/QtKeyFilter.h"
#include "platform/ui/qt/QtPeerTools.h"
#include "platform/ui/qt/ScrollingFrame.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <functional>

namespace zv {

using namespace qtpeers;

namespace {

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
            viewMode() == SubWindowView)
            updateScrollRange();
        return taken;
    }

    // The scroll range is what the windows shown need, at once (the area
    // itself takes it in only once a window moves).
    void updateScrollRange()
    {
        QResizeEvent same(viewport()->size(), viewport()->size());
        QMdiArea::resizeEvent(&same);
    }

    // Run after the area changed size (the main window un-maximised, say).
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QMdiArea::resizeEvent(event);
        const QSize room = qt::roomForWindows(viewport());
        LayoutManager::setScreen({room.width(), room.height()});
        if (resized)
            resized();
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

} // namespace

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

qt::ScrollingFrame *QtFrontEnd::makeScrollingFrame(Window &window, Peer &p)
{
    QWidget *own = p.widget;
    const bool shown = own->isVisible();
    const QPoint at = own->pos();
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !own->isAncestorOf(focused))
        focused = nullptr;
    Syncing guard(m_keyFilter->syncing);
    own->setProperty(kFrameProperty, QVariant());
    auto *frame = new qt::ScrollingFrame(window.id(), *own);
    frame->setProperty(kFrameProperty, QVariant::fromValue<qulonglong>(window.id()));
    p.frame = frame;
    frame->move(at);
    // Taken in while on screen: the new frame shows where the window stood,
    // the focus where it was.
    if (shown) {
        frame->show();
        frame->activateWindow();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
    return frame;
}

qt::ScrollingFrame *QtFrontEnd::scrollInSubWindow(Window &window, Peer &p, QMdiSubWindow &sub)
{
    QWidget *own = p.widget;
    QPointer<QWidget> focused = QApplication::focusWidget();
    if (focused && !own->isAncestorOf(focused))
        focused = nullptr;
    Syncing guard(m_keyFilter->syncing);
    const QString title = sub.windowTitle();
    const QIcon icon = sub.windowIcon();
    // Out of the sub-window first: it holds one widget.
    sub.setWidget(nullptr);
    auto *frame = new qt::ScrollingFrame(window.id(), *own);
    sub.setWidget(frame);
    sub.setWindowTitle(title);
    sub.setWindowIcon(icon);
    own->show();
    frame->show();
    // The frame takes the size the area lets it; the window's designed size
    // is its content's, which the scroll bars reach.
    sub.setMinimumSize(0, 0);
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    return frame;
}

namespace {

// What a peer maker gets: the object, the peer its peer goes into, the mark
// on changes made from code, the icons, and the way a typed text goes to
// the object (kept as pending until the object took it, and posted).
struct PeerMaking {
    Widget &widget;
    QWidget *parent;
    int &syncing;
    const qt::IconSet &icons;
    std::function<void(WidgetId, std::string)> typed;
    // Whether a text the user typed has yet to reach the object.
    std::function<bool(WidgetId)> typedPending;

    WidgetId id() const { return widget.id(); }
};

// A press of the peer's button (or tool button) is the object's activation.
void activateOnClick(QAbstractButton &button, WidgetId id, const int &syncing)
{
    QObject::connect(&button, &QAbstractButton::clicked, &button, [id, &syncing] {
        if (!syncing)
            post(ev::kActivate, {}, id);
    });
}

// What the user types into a one-line field goes to the object as it is typed.
void passTypedText(QLineEdit &edit, const PeerMaking &making)
{
    QObject::connect(
        &edit, &QLineEdit::textEdited, &edit,
        [id = making.id(), &syncing = making.syncing, typed = making.typed](const QString &text) {
            if (!syncing)
                typed(id, text.toStdString());
        });
}

QWidget *makeToolbarPeer(const PeerMaking &making)
{
    auto *bar = new QFrame(making.parent);
    bar->setObjectName("toolbar");
    bar->setFrameShape(QFrame::NoFrame);
    bar->setAutoFillBackground(true);
    return bar;
}

QWidget *makeToolbarButtonPeer(const PeerMaking &making)
{
    auto *button = new QToolButton(making.parent);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Tab reaches the toolbar's buttons, Space or Enter presses them; a
    // click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    activateOnClick(*button, making.id(), making.syncing);
    return button;
}

QWidget *makeToolbarLabelPeer(const PeerMaking &making)
{
    // A label, or a separator line: its look follows its type.
    auto *label = new QLabel(making.parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QWidget *makeLabelPeer(const PeerMaking &making)
{
    auto *label = new QLabel(making.parent);
    label->setTextFormat(Qt::PlainText);
    // An amount's unit: clicks reach the box it sits in.
    if (dynamic_cast<PoleZlotowki *>(making.widget.parent()))
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QWidget *makeDescriptionPeer(const PeerMaking &making)
{
    auto *edit = new QPlainTextEdit(making.parent);
    edit->setTabChangesFocus(true);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                     [edit, id = making.id(), &syncing = making.syncing, typed = making.typed] {
                         if (!syncing)
                             typed(id, objectLines(edit->toPlainText()));
                     });
    return edit;
}

// Typed text goes to the object as it is typed, like a text field's; on
// leaving the field it shows the object's own form of the value.
QWidget *makeNumberOrDatePeer(const PeerMaking &making)
{
    auto *edit = new QLineEdit(making.parent);
    if (dynamic_cast<PoleLiczby *>(&making.widget))
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A unit's label sits inside the box at its right edge: the number
    // keeps clear of it.
    if (auto *amount = dynamic_cast<PoleZlotowki *>(&making.widget))
        edit->setTextMargins(0, 0, amount->unitWidth(), 0);
    passTypedText(*edit, making);
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [edit, id = making.id(), &syncing = making.syncing, pending = making.typedPending] {
                         Widget *object = gui().find(id);
                         // Still waiting for the loop to hand the typed text over: keep it.
                         if (syncing || !object || pending(id))
                             return;
                         Syncing guard(syncing);
                         edit->setText(qs(shownText(*object)));
                     });
    return edit;
}

QWidget *makeDropDownPeer(const PeerMaking &making)
{
    auto *combo = new QComboBox(making.parent);
    combo->setEditable(false);
    // A month chooser's list is the twelve months, its value the month's number.
    if (dynamic_cast<PoleWyboruMiesiaca *>(&making.widget)) {
        for (const std::string &name : PoleWyboruMiesiaca::monthNames())
            combo->addItem(qs(name));
        widenOpenedList(*combo);
    }
    QObject::connect(combo, &QComboBox::activated, combo,
                     [id = making.id(), &syncing = making.syncing](int index) {
                         if (!syncing && index >= 0)
                             post(ev::kUserValue, index + 1, id);
                     });
    return combo;
}

// Twelve narrow toggles numbered by month, in a smaller type so that the
// picker keeps to a row beside its check box.
QWidget *makeMonthPickerPeer(const PeerMaking &making)
{
    auto *months = new QWidget(making.parent);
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
        QObject::connect(button, &QPushButton::clicked, button,
                         [id = making.id(), month, &syncing = making.syncing] {
                             if (!syncing)
                                 post(ev::kUserValue, month, id);
                         });
    }
    return months;
}

QWidget *makePanelPeer(const PeerMaking &making)
{
    auto *scroll = new QScrollArea(making.parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // No stop of Tab's: the focus goes to what the panel holds, which the
    // panel scrolls into sight.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(false);
    auto *page = new QWidget;
    page->setObjectName("page");
    scroll->setWidget(page);
    return scroll;
}

QWidget *makeGroupFramePeer(const PeerMaking &making)
{
    return new QGroupBox(making.parent);
}

QWidget *makeButtonFramePeer(const PeerMaking &making)
{
    auto *frame = new QFrame(making.parent);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

QWidget *makeTextFieldPeer(const PeerMaking &making)
{
    auto *edit = new QLineEdit(making.parent);
    passTypedText(*edit, making);
    return edit;
}

QWidget *makeCheckBoxPeer(const PeerMaking &making)
{
    auto *box = new QCheckBox(making.parent);
    QObject::connect(box, &QCheckBox::clicked, box,
                     [box, id = making.id(), &syncing = making.syncing](bool checked) {
                         if (syncing)
                             return;
                         box->setProperty(kTickTakenProperty, true);
                         post(ev::kUserValue, checked, id);
                     });
    return box;
}

QWidget *makeButtonPeer(const PeerMaking &making)
{
    auto *button = new QPushButton(making.parent);
    button->setAutoDefault(false);
    activateOnClick(*button, making.id(), making.syncing);
    return button;
}

QWidget *makeListPeer(const PeerMaking &making)
{
    const WidgetId id = making.id();
    const int &syncing = making.syncing;
    auto *view = new QTableView(making.parent);
    auto *model = new BrowserModel(id, making.icons, view);
    view->setModel(model);
    view->setItemDelegate(new PictureCellDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the window's next field, as from any other field; the
    // arrows move between rows and cells.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->hide();
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [id, &syncing](const QModelIndex &current, const QModelIndex &) {
                         if (!syncing && current.isValid())
                             post(ev::kItemMarked, current.row() + 1, id);
                     });
    // An editable list edits the cell the user activated.
    const bool cells = dynamic_cast<PrzegladarkaEdytowalna *>(&making.widget) != nullptr;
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

QWidget *makeTreePeer(const PeerMaking &making)
{
    const WidgetId id = making.id();
    const int &syncing = making.syncing;
    auto *tree = new QTreeWidget(making.parent);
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

QWidget *makeTabGroupPeer(const PeerMaking &making)
{
    auto *group = new QWidget(making.parent);
    auto *tabs = new QTabBar(group);
    tabs->setObjectName("tabs");
    tabs->setDrawBase(true);
    // A click on a tab takes the focus to the tabs, as Ctrl+Tab does: the
    // field that had it goes to the back with its page, and the focus would
    // otherwise move on to the window's next widget (its OK).
    tabs->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(tabs, &QTabBar::currentChanged, tabs,
                     [id = making.id(), &syncing = making.syncing](int index) {
                         if (!syncing && index >= 0)
                             post(ev::kTabSelect, index + 1, id);
                     });
    return group;
}

// A line or a text; a picture panel (its pictures are its children) is
// left to the plain container.
QWidget *makeScalableStaticPeer(const PeerMaking &making)
{
    const auto &still = static_cast<const WdgStaticScalable &>(making.widget);
    if (still.type == WdgStaticScalable::kLine) {
        auto *line = new QFrame(making.parent);
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        return line;
    }
    if (still.type == WdgStaticScalable::kText) {
        auto *label = new QLabel(making.parent);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    return nullptr;
}

QWidget *makePicturePeer(const PeerMaking &making)
{
    auto *picture = new QLabel(making.parent);
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

QWidget *makeMenuPeer(const PeerMaking &making)
{
    // A menu of a menu bar, a sub-menu, or a pop-up menu of its owner.
    auto *menu = new QMenu(making.parent);
    if (auto *bar = qobject_cast<QMenuBar *>(making.parent))
        bar->addMenu(menu);
    return menu;
}

template <class Kind>
bool isA(const Widget &widget)
{
    return dynamic_cast<const Kind *>(&widget) != nullptr;
}

// Widget kinds and their peers, the first kind that fits making the peer
// (an amount is a number, a number field is no text field); a maker that
// gives nothing leaves the widget to the kinds after it.
struct PeerKind {
    bool (*is)(const Widget &);
    QWidget *(*make)(const PeerMaking &);
};
constexpr PeerKind kPeerKinds[] = {
    {isA<WdgCustomMenu>, makeMenuPeer},
    {isA<WdgToolbar>, makeToolbarPeer},
    {isA<WdgToolbarPushButton>, makeToolbarButtonPeer},
    {isA<WdgToolbarStatic>, makeToolbarLabelPeer},
    {isA<Napis>, makeLabelPeer},
    {isA<PoleOpisu>, makeDescriptionPeer},
    {[](const Widget &w) { return isA<PoleLiczby>(w) || isA<PoleDaty>(w); }, makeNumberOrDatePeer},
    {[](const Widget &w) { return isA<PoleZwijane>(w) || isA<PoleWyboruMiesiaca>(w); }, makeDropDownPeer},
    {isA<PrzyciskMiesiecy>, makeMonthPickerPeer},
    {isA<Panel>, makePanelPeer},
    {isA<RamkaGrupujaca>, makeGroupFramePeer},
    {isA<RamkaPrzyciskow>, makeButtonFramePeer},
    {isA<PoleTekstowe>, makeTextFieldPeer},
    {isA<PoleZaznaczenia>, makeCheckBoxPeer},
    {isA<PrzyciskZIkona>, makeButtonPeer},
    {isA<Browser>, makeListPeer},
    {isA<WdgTreeViewScalable>, makeTreePeer},
    {isA<GrupaZakladek>, makeTabGroupPeer},
    {isA<WdgStaticScalable>, makeScalableStaticPeer},
    {isA<Rysunek>, makePicturePeer},
};

} // namespace

QWidget *QtFrontEnd::makeWindowArea(QWidget *parentPeer)
{
    auto *area = new WindowArea(parentPeer);
    area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    // A sub-window brought forward where no widget of it takes the focus.
    QObject::connect(area, &QMdiArea::subWindowActivated, m_keyFilter.get(),
                     [filter = m_keyFilter.get()](QMdiSubWindow *sub) { filter->entered(sub); });
    // The tab in front fills the area, also when closing the one in front
    // brought it there (the area would show it in its frame).
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [area](QMdiSubWindow *sub) {
        if (sub && area->viewMode() == QMdiArea::TabbedView && !sub->isMaximized())
            sub->showMaximized();
    });
    // No stop of Tab's: the focus goes to the windows it holds.
    area->setFocusPolicy(Qt::NoFocus);
    // The windows follow the area once its new size has settled: each lies
    // whole in it again, scrolling its form where the area became too small.
    area->resized = [this, area] { QTimer::singleShot(0, area, [this, area] { refitSubWindows(*area); }); };
    // A window larger than the area is reached whole by scrolling.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return area;
}

void QtFrontEnd::refitSubWindows(QMdiArea &area)
{
    if (area.viewMode() != QMdiArea::SubWindowView)
        return;
    // Back at the area's top-left corner first: the windows are placed in
    // what it shows unscrolled, which it shows whole once they fit.
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->minimum());
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->minimum());
    std::vector<WidgetId> held;
    for (const auto &[id, peer] : m_peers) {
        auto *sub = qobject_cast<QMdiSubWindow *>(peer.frame.data());
        if (sub && sub->mdiArea() == &area && sub->isVisible() && !sub->isMaximized() && !sub->isMinimized())
            held.push_back(id);
    }
    for (WidgetId id : held) {
        auto *window = dynamic_cast<Window *>(gui().find(id));
        auto it = m_peers.find(id);
        if (window && !window->isDestroyed() && it != m_peers.end() && it->second.frame)
            placeWindow(*window, it->second);
    }
    // The windows now fit: the scroll bars their old sizes needed go.
    if (auto *windows = dynamic_cast<WindowArea *>(&area))
        windows->updateScrollRange();
}

QWidget *QtFrontEnd::makePeer(Widget &widget, QWidget *parentPeer)
{
    Window *top = widget.window();
    if (top && top->drawingArea() == &widget && top->hosting != Window::Hosting::None)
        return makeWindowArea(parentPeer);
    if (dynamic_cast<WdgMenuBar *>(&widget))
        return makeMenuBar(widget, parentPeer);
    auto typed = [this](WidgetId id, std::string text) {
        if (auto it = m_peers.find(id); it != m_peers.end())
            it->second.pendingTexts.push_back(text);
        post(ev::kUserValue, std::move(text), id);
    };
    auto typedPending = [this](WidgetId id) {
        auto it = m_peers.find(id);
        return it == m_peers.end() || !it->second.pendingTexts.empty();
    };
    const PeerMaking making{widget, parentPeer, m_keyFilter->syncing, m_icons, typed, typedPending};
    for (const PeerKind &kind : kPeerKinds) {
        if (!kind.is(widget))
            continue;
        if (QWidget *made = kind.make(making))
            return made;
    }
    // Drawing areas, tab pages, panels: a plain container.
    return new QWidget(parentPeer);
}

} // namespace zv
