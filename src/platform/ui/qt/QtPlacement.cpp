// Placement: where peers stand. An object's place (lower-left corner, y
// upwards) is flipped onto Qt's top-left one; windows are placed on the
// screen or in the main window (centred, clear of the others, kept inside),
// fixed forms keep to their top and stretch their wide widgets when the user
// makes them larger, and the places and sizes the user gives frames are read
// back in the objects' terms.
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/ui/Browser.h"
#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Napis.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleTekstowe.h"
#include "platform/ui/PrzegladarkaEdytowalna.h"
#include "platform/ui/WdgToolbar.h"
#include "platform/ui/WdgTreeViewScalable.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/QtPeerTools.h"
#include "platform/ui/qt/ScrollingFrame.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <limits>

namespace zv {

using namespace qtpeers;

namespace {

// Height of the tab captions above a tab group's pages.
constexpr int kTabBarHeight = 25;
// How far each window of a cascade stands from the one before it.
constexpr int kCascadeStep = 25;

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

// Widgets that take the room a larger form gives: lists, descriptions and
// one-line fields wide enough to hold long texts.
constexpr int kWideField = 150;
// A widget this close to the form's right edge reaches it.
constexpr int kEdgeSlack = 25;
// The widest a form's fields are stretched to: lines of about a hundred
// and fifty characters.
constexpr int kReadableFormWidth = 1000;

// A panel whose content is taller than it and no wider: it scrolls down
// only, and the vertical scroll bar takes its room from the content.
bool scrollsDownOnly(const Panel &panel)
{
    return flipHeight(panel) > panel.currentSize().height &&
           panel.contentSize().width <= panel.currentSize().width;
}

// Content laid out for a panel's whole width gives the panel's vertical
// scroll bar its room: a widget reaching into the bar is narrowed by the
// bar's width, so that the panel needs no scroll bar across as well.
QRect besideScrollBar(const Panel &panel, const QWidget &scroll, QRect geometry)
{
    if (!scrollsDownOnly(panel))
        return geometry;
    const int bar = scroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (geometry.left() + geometry.width() > panel.currentSize().width - bar && geometry.width() > bar)
        geometry.setWidth(geometry.width() - bar);
    return geometry;
}

bool growsAcross(const Widget &widget)
{
    if (dynamic_cast<const Browser *>(&widget) || dynamic_cast<const PoleOpisu *>(&widget) ||
        dynamic_cast<const WdgTreeViewScalable *>(&widget))
        return true;
    // The form's own containers: what they hold may grow with them.
    if (dynamic_cast<const Panel *>(&widget) || dynamic_cast<const RamkaGrupujaca *>(&widget) ||
        dynamic_cast<const GrupaZakladek *>(&widget))
        return true;
    return dynamic_cast<const PoleTekstowe *>(&widget) && widget.currentSize().width >= kWideField;
}

} // namespace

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
    if (auto *panel = dynamic_cast<const Panel *>(widget.parent())) {
        if (const Peer *holder = find(*panel))
            geometry = besideScrollBar(*panel, *holder->widget, geometry);
    }
    const QRect placed = stretched(widget, geometry);
    p->widget->setGeometry(placed);
    qtSize.setWidth(placed.width());
    if (dynamic_cast<GrupaZakladek *>(&widget)) {
        if (auto *tabs = p->widget->findChild<QTabBar *>("tabs", Qt::FindDirectChildrenOnly))
            tabs->setGeometry(0, 0, qtSize.width(), kTabBarHeight);
    }
    if (auto *panel = dynamic_cast<Panel *>(&widget)) {
        // The page is as big as the panel or its contents, whichever is bigger.
        // A vertical scroll bar takes its width from the page's room; content
        // no wider than the panel gives it that room (see besideScrollBar).
        if (QWidget *page = containerOf(p->widget); page != p->widget.data()) {
            const int height = flipHeight(*panel);
            const int bar =
                height > qtSize.height() ? p->widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
            const int across = panel->contentSize().width <= panel->currentSize().width
                                   ? qtSize.width() - bar
                                   : panel->contentSize().width + qtSize.width() - panel->currentSize().width;
            page->resize(across, height);
        }
    }
}

// A form made wider by the user or maximised: the lists, wide fields and
// containers reaching the right edge of the container they stand in grow
// with it, the form keeping to its top (see keptToTop); the containers
// grown pass it on to what they hold. A form grows up to a readable width:
// past it, the extra room stays empty at the right. A window that lays its
// drawing area out again when resized places its own widgets there.
QRect QtFrontEnd::stretched(Widget &widget, QRect geometry) const
{
    const Widget *form = widget.parent();
    const Window *window = widget.window();
    if (!form || !window || (form == window->drawingArea() && window->resize))
        return geometry;
    const Peer *p = find(*form);
    if (!p || !p->laidOutWidth || !growsAcross(widget) ||
        widget.currentPos().x + widget.currentSize().width < *p->laidOutWidth - kEdgeSlack)
        return geometry;
    const int laidOut = *p->laidOutWidth;
    const int now = p->widget->width();
    const int wider = std::min(now, std::max(laidOut, kReadableFormWidth)) - laidOut;
    if (wider > 0)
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
        fitInArea(window, p, *sub);
    } else if (auto *main = qobject_cast<QMainWindow *>(frame)) {
        int barHeight = main->menuBar() ? main->menuBar()->sizeHint().height() : 0;
        main->resize(p.widget->width(), p.widget->height() + barHeight);
    } else if (frame->isWindow()) {
        fitOnScreen(window, p);
        frame = p.frame;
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

void QtFrontEnd::fitOnScreen(Window &window, Peer &p)
{
    auto *scrolling = dynamic_cast<qt::ScrollingFrame *>(p.frame.data());
    // The window that holds the others takes the screen; a frame holding a
    // menu bar keeps its own.
    if (window.hosting != Window::Hosting::None || (!scrolling && p.frame != p.widget))
        return;
    const QRect space = qt::frameSpace(*p.frame);
    if (space.isEmpty())
        return;
    auto room = [&] { return space.size() - (qt::outerSize(*p.frame) - p.frame->size()); };
    if (!scrolling) {
        const QSize fits = room();
        if (p.widget->width() <= fits.width() && p.widget->height() <= fits.height())
            return;
        scrolling = makeScrollingFrame(window, p);
    }
    // What the window manager adds is the new frame's, once it has one.
    scrolling->fitInto(room());
}

void QtFrontEnd::fitInArea(Window &window, Peer &p, QMdiSubWindow &sub)
{
    const QMargins m = sub.contentsMargins();
    auto *scrolling = dynamic_cast<qt::ScrollingFrame *>(sub.widget());
    const QSize content = p.widget->size();
    const QRect space = qt::frameSpace(sub);
    const QSize room = space.size().shrunkBy(m);
    if (!scrolling) {
        if (space.isEmpty() || (content.width() <= room.width() && content.height() <= room.height())) {
            // Maximised (also as it opens so, left so the last time), the
            // sub-window keeps the area's size.
            if (!sub.isMaximized() && !sub.isMinimized())
                sub.resize(content.grownBy(m));
            return;
        }
        scrolling = scrollInSubWindow(window, p, sub);
    }
    // Maximised, the sub-window is the area's; a size the user gave it
    // stays until the window or the area changes size.
    if (sub.isMaximized() || sub.isMinimized())
        return;
    const std::pair<QSize, QSize> now{content, room};
    if (p.fittedFor == now)
        return;
    p.fittedFor = now;
    sub.resize(scrolling->fittedInto(room).grownBy(m));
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
        Peer *container = find(w);
        if (container && (fixedForm || dynamic_cast<GrupaZakladek *>(w.parent())))
            container->laidOutHeight = w.currentSize().height;
        // Every container's width as laid out: what it holds grows with it.
        if (container && !w.children().empty() && &w != &window)
            container->laidOutWidth = w.currentSize().width;
        for (const auto &child : w.children()) {
            if (!child->isDestroyed())
                note(*child);
        }
    };
    note(window);
    if (least.width() <= 0 || least.height() <= 0)
        return;
    peer.widget->setMinimumSize(least);
    // A sub-window's frame adds its border and title (a tab adds none); one
    // that scrolls its window may be smaller.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(peer.frame.data());
        sub && sub->mdiArea() && sub->mdiArea()->viewMode() == QMdiArea::SubWindowView &&
        !dynamic_cast<qt::ScrollingFrame *>(sub->widget()))
        sub->setMinimumSize(least.grownBy(sub->contentsMargins()));
}

int QtFrontEnd::keptToTop(const Widget &container) const
{
    const Peer *p = find(container);
    if (!p || !p->laidOutHeight)
        return 0;
    return std::max(0, container.currentSize().height - *p->laidOutHeight);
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

std::optional<Size> QtFrontEnd::frameContentSize(QWidget *frame) const
{
    if (!frame || frame->isMinimized() || frame->isMaximized())
        return std::nullopt;
    QSize inner;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        if (!sub->mdiArea())
            return std::nullopt;
        inner = sub->size().shrunkBy(sub->contentsMargins());
        // The window keeps its size in a scrolling frame the area makes smaller.
        if (auto *scrolling = dynamic_cast<const qt::ScrollingFrame *>(sub->widget());
            scrolling && scrolling->widget())
            inner = scrolling->widget()->size();
    } else if (auto *main = qobject_cast<QMainWindow *>(frame)) {
        inner = QSize(main->width(), main->height() - (main->menuBar() ? main->menuBar()->height() : 0));
    } else if (auto *scrolling = dynamic_cast<const qt::ScrollingFrame *>(frame);
               scrolling && scrolling->widget()) {
        // The content keeps its size in a frame the screen makes smaller.
        inner = scrolling->widget()->size();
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

} // namespace zv
