// The desktop front-end itself: its start and end, the peers it keeps for
// the objects (made when an object is created, dropped when it is
// destroyed), and the loop that waits for the user. The peers by kind are in
// QtPeers.cpp, the sync of objects to peers in QtSync.cpp, placement in
// QtPlacement.cpp, keys and focus in QtKeysAndFocus.cpp, menus and toolbars
// in QtMenus.cpp, dialogs in QtDialogs.cpp.
#include "platform/ui/qt/QtFrontEnd.h"

#include "platform/ui/GrupaZakladek.h"
#include "platform/ui/Gui.h"
#include "platform/ui/LayoutManager.h"
#include "platform/ui/Napis.h"
#include "platform/ui/PoleDaty.h"
#include "platform/ui/PoleLiczby.h"
#include "platform/ui/PoleOpisu.h"
#include "platform/ui/PoleZaznaczenia.h"
#include "platform/ui/PrzyciskZIkona.h"
#include "platform/ui/Window.h"
#include "platform/ui/qt/FocusFrameStyle.h"
#include "platform/ui/qt/QtKeyFilter.h"
#include "platform/ui/qt/QtPeerTools.h"
#include "platform/ui/qt/WindowPlacement.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>

#include <functional>
#include <stdexcept>

namespace zv {

using namespace qtpeers;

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
        keepWhereLeft(widget, *p);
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

void QtFrontEnd::repaint(Window &window)
{
    if (Peer *p = find(window))
        p->frame->repaint();
}

} // namespace zv
