#include "platform/ui/qt/ScrollingFrame.h"

#include "platform/ui/Event.h"
#include "platform/ui/qt/QtPeerTools.h"

#include <QCloseEvent>
#include <QStyle>

#include <algorithm>

namespace zv::qt {

ScrollingFrame::ScrollingFrame(WidgetId id, QWidget &content) : m_id(id)
{
    setWindowTitle(content.windowTitle());
    setWindowIcon(content.windowIcon());
    // Taken from the content before it becomes a child, which has none.
    setWindowModality(content.windowModality());
    setFrameShape(QFrame::NoFrame);
    // No stop of Tab's: the focus moving through the form scrolls it.
    setFocusPolicy(Qt::NoFocus);
    // The content keeps the size its form was laid out for: the scroll bars
    // reach what the frame does not show.
    setWidgetResizable(false);
    setWidget(&content);
}

void ScrollingFrame::fitInto(QSize room)
{
    if (widget())
        resize(fittedInto(room));
}

QSize ScrollingFrame::fittedInto(QSize room) const
{
    const QWidget *content = widget();
    if (!content)
        return {};
    return sizeFor(content->size(), room, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

QSize ScrollingFrame::sizeFor(QSize content, QSize room, int bar)
{
    // The bar down takes width, the bar across height: each may bring the
    // other one in.
    bool down = content.height() > room.height();
    int width = content.width() + (down ? bar : 0);
    const bool across = width > room.width();
    int height = content.height() + (across ? bar : 0);
    if (!down && height > room.height())
        width += bar;
    return {std::min(width, room.width()), std::min(height, room.height())};
}

void ScrollingFrame::bringIntoSight(QWidget &widget)
{
    // Every scroll area holding the widget, the nearest first: a panel's
    // page inside a tab, then the frame of a window too large for its
    // space (its own, or the one a sub-window holds inside the main window).
    for (QWidget *up = widget.parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(&widget))
            continue;
        // The whole widget with a little room around it (the toolkit's own
        // way shows only a field's text cursor); of one larger than the
        // view, its middle.
        constexpr int kRoom = 10;
        const QRect at(widget.mapTo(area->widget(), QPoint(0, 0)), widget.size());
        const QSize view = area->viewport()->size();
        auto margin = [](int size, int room) { return std::min(size / 2 + kRoom, room / 2); };
        area->ensureVisible(at.center().x(), at.center().y(), margin(at.width(), view.width()),
                            margin(at.height(), view.height()));
    }
}

void ScrollingFrame::closeEvent(QCloseEvent *event)
{
    event->ignore();
    qtpeers::post(ev::kClose, {}, m_id);
}

} // namespace zv::qt
