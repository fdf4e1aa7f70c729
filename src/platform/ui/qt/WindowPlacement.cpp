#include "platform/ui/qt/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace zv::qt {

QRect frameSpace(const QWidget &frame)
{
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(&frame))
        return sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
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
    // border when the window first shows.
    if (QGuiApplication::platformName() == "offscreen" || frame.isVisible())
        return frame.size();
    const int title = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return frame.size() + QSize(0, title + 8);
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

QPoint keptInside(QPoint topLeft, QSize outer, const QRect &space)
{
    const int x = std::max(space.left(), std::min(topLeft.x(), space.left() + space.width() - outer.width()));
    const int y = std::max(space.top(), std::min(topLeft.y(), space.top() + space.height() - outer.height()));
    return {x, y};
}

} // namespace zv::qt
