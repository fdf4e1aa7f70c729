// Keys and focus: the program's own keys taken from Qt's and posted to the
// object with the focus, the focus followed between peers and windows,
// Ctrl+Tab through a tab group, the keys nothing took (Enter on the focused
// button, Esc on a sub-window), the focus inside a window brought forward
// and back on its opener after a window closes. Together because the object
// a key goes to is the one the focus is in.
#include "platform/ui/qt/QtKeyFilter.h"

#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/QtPeerTools.h"
#include "platform/ui/qt/ScrollingFrame.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace zv {

using namespace qtpeers;

namespace {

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

bool insideListView(QObject *object)
{
    for (; object; object = object->parent()) {
        if (qobject_cast<QAbstractItemView *>(object))
            return true;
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

bool QtFrontEnd::KeyFilter::eventFilter(QObject *watched, QEvent *event)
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
    // A widget the focus reached out of sight in a window too large for its
    // space comes into sight: its frame scrolls (a window of its own, or a
    // sub-window fitted to the main window's drawing area), then the area
    // (a sub-window or a tab reaching past it); one the user clicked is in
    // sight already, and the view stays.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
        qt::ScrollingFrame::bringIntoSight(*static_cast<QWidget *>(watched));
        qt::scrollIntoView(*static_cast<QWidget *>(watched));
    }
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

bool QtFrontEnd::KeyFilter::entered(QWidget *frame)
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

QWidget *QtFrontEnd::KeyFilter::frameOf(QWidget &widget)
{
    for (QWidget *w = &widget; w; w = w->parentWidget()) {
        if (qobject_cast<QMdiSubWindow *>(w))
            return w;
        if (w->isWindow())
            return w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ? nullptr : w;
    }
    return nullptr;
}

void QtFrontEnd::KeyFilter::wheel(QWidget &widget, const QWheelEvent &event)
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

void QtFrontEnd::KeyFilter::moved(QWidget &frame)
{
    QVariant of = frame.property(kFrameProperty);
    if (!of.isValid())
        return;
    WidgetId id = of.toULongLong();
    Widget *window = gui().find(id);
    std::optional<Point> where = m_frontEnd.framePosition(&frame);
    if (!window || !where)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(&frame);
        sub && !sub->isMaximized() && !sub->isMinimized()) {
        if (auto peer = m_frontEnd.m_peers.find(id); peer != m_frontEnd.m_peers.end())
            peer->second.normalFrame = sub->geometry();
    }
    std::optional<Size> size = m_frontEnd.frameContentSize(&frame);
    if (size && *size != window->currentSize())
        gui().post(ev::kResize, std::vector<std::int64_t>{size->width, size->height}, {}, id);
    if (*where != window->currentPos())
        gui().post(ev::kMove, std::vector<std::int64_t>{where->x, where->y}, {}, id);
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

} // namespace zv
