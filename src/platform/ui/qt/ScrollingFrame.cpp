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
    // The content keeps the size its form was laid out for: the scroll bars
    // reach what the frame does not show.
    setWidgetResizable(false);
    setWidget(&content);
}

void ScrollingFrame::fitInto(QSize room)
{
    if (QWidget *content = widget())
        resize(
            sizeFor(content->size(), room, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this)));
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
    auto *frame = dynamic_cast<ScrollingFrame *>(widget.window());
    if (frame && frame->widget() && frame->widget()->isAncestorOf(&widget))
        frame->ensureWidgetVisible(&widget);
}

void ScrollingFrame::closeEvent(QCloseEvent *event)
{
    event->ignore();
    qtpeers::post(ev::kClose, {}, m_id);
}

} // namespace zv::qt
