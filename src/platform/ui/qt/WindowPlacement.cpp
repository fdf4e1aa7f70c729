#include "platform/ui/qt/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(ZV_HAVE_XCB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#define ZV_ASK_X_DISPLAY 1
#endif

namespace zv::qt {

QRect frameSpace(const QWidget &frame)
{
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(&frame)) {
        const QMdiArea *area = sub->mdiArea();
        if (!area)
            return {};
        // Scrolling the area moves its sub-windows on the display, not their
        // places: the space is the area as it stands unscrolled, with the
        // room its scroll bars take while they show.
        return QRect(QPoint(-area->horizontalScrollBar()->value(), -area->verticalScrollBar()->value()),
                     area->contentsRect().size());
    }
    QScreen *screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize outerSize(const QWidget &frame)
{
    if (!frame.isWindow())
        return frame.size();
    const QSize decorated = frame.frameGeometry().size();
    if (decorated != frame.size())
        return decorated;
    // Drawing into memory has no window manager; on a display one adds its
    // border when the window first shows, and tells its size only a moment
    // after: a window just shown is not taken for one without a border.
    if (QGuiApplication::platformName() == "offscreen" || (frame.isVisible() && !windowManagerMaximises()))
        return frame.size();
    const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return frame.size() + QSize(0, title + 8);
}

int titleBarWidth(const QString &title)
{
    // What a title bar takes besides the title: the window's icon and the
    // minimise, maximise and close buttons, with their margins.
    constexpr int kTitleBarRoom = 112;
    // The title bar's type is the window manager's: a bold type of regular
    // width, a pixel larger than the program's, stands for it.
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setStretch(QFont::Unstretched);
    if (bold.pixelSize() > 0)
        bold.setPixelSize(bold.pixelSize() + 1);
    return QFontMetrics(bold).horizontalAdvance(title) + kTitleBarRoom;
}

QSize roomForWindows(const QWidget *area)
{
    QStyle *style = area ? area->style() : QApplication::style();
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight);
    if (area) {
        const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
        return area->size() - QSize(2 * border, title + 2 * border);
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize free = screen ? screen->availableGeometry().size() : QSize();
    // What a window manager adds: a title bar and a thin border.
    return free - QSize(8, title + 8);
}

QPoint topLeftFor(Point lowerLeft, QSize outer, const QRect &space)
{
    return {space.left() + lowerLeft.x, space.top() + space.height() - lowerLeft.y - outer.height()};
}

Point lowerLeftOf(QPoint topLeft, QSize outer, const QRect &space)
{
    return {topLeft.x() - space.left(), space.top() + space.height() - topLeft.y() - outer.height()};
}

QPoint centredOver(const QRect &area, QSize outer)
{
    return {area.left() + (area.width() - outer.width()) / 2,
            area.top() + (area.height() - outer.height()) / 2};
}

QRect areaOf(const QWidget &frame)
{
    if (frame.isWindow())
        return frame.frameGeometry();
    return QRect(frame.mapToGlobal(QPoint(0, 0)), frame.size());
}

void centreDialogOver(QWidget &dialog, const QWidget *owner)
{
    if (!owner || !owner->isVisible())
        return;
    const QRect space = frameSpace(dialog);
    const QSize outer = outerSize(dialog);
    dialog.move(keptInside(centredOver(areaOf(*owner), outer), outer, space));
}

bool windowManagerMaximises()
{
#ifdef ZV_ASK_X_DISPLAY
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    struct Free {
        void operator()(void *reply) const { std::free(reply); }
    };
    auto atom = [connection](const char *name) {
        const auto cookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, Free> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    };
    // A window manager lists on the root window the states it honours.
    const xcb_atom_t supported = atom("_NET_SUPPORTED");
    const xcb_atom_t maximised = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (supported == XCB_ATOM_NONE || maximised == XCB_ATOM_NONE || !screen)
        return false;
    const auto cookie = xcb_get_property(connection, 0, screen->root, supported, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, Free> reply(
        xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, maximised) != atoms + count;
#else
    return true;
#endif
}

void showMaximised(QWidget &frame)
{
    // The geometry first: setting it drops the maximised state.
    if (!windowManagerMaximises()) {
        if (QScreen *screen = frame.screen() ? frame.screen() : QGuiApplication::primaryScreen())
            frame.setGeometry(screen->availableGeometry());
    }
    frame.showMaximized();
}

void scrollIntoView(QWidget &widget)
{
    QMdiSubWindow *sub = nullptr;
    for (QWidget *up = widget.parentWidget(); up && !sub; up = up->parentWidget())
        sub = qobject_cast<QMdiSubWindow *>(up);
    // A sub-window and a tab's window alike: the area's scroll bars move it.
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const QRect view = area->viewport()->rect();
    const QRect at(widget.mapTo(area->viewport(), QPoint(0, 0)), widget.size());
    // The least scrolling that shows the widget, its top-left corner first
    // when it is larger than the area.
    auto shift = [](int first, int last, int viewFirst, int viewLast) {
        if (first < viewFirst)
            return first - viewFirst;
        if (last > viewLast)
            return std::min(last - viewLast, first - viewFirst);
        return 0;
    };
    QScrollBar *across = area->horizontalScrollBar(), *down = area->verticalScrollBar();
    across->setValue(across->value() + shift(at.left(), at.right(), view.left(), view.right()));
    down->setValue(down->value() + shift(at.top(), at.bottom(), view.top(), view.bottom()));
}

QPoint keptInside(QPoint topLeft, QSize outer, const QRect &space)
{
    const int x = std::max(space.left(), std::min(topLeft.x(), space.left() + space.width() - outer.width()));
    const int y = std::max(space.top(), std::min(topLeft.y(), space.top() + space.height() - outer.height()));
    return {x, y};
}

} // namespace zv::qt
