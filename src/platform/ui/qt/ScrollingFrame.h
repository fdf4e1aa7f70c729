// The frame of a window whose content cannot fit its space (a form laid out
// for a larger screen, on a small laptop's): the content in a scroll area no
// larger than the space, so that the whole frame lies in it and the user
// scrolls to the rest. The space is the screen's work area for a window of
// its own, which this frame then is; the drawing area of the main window for
// a sub-window, whose frame holds this one in place of the window. The
// content keeps the size its form was laid out for; a window that fits
// keeps its plain frame.
#pragma once

#include "platform/ui/Widget.h"

#include <QScrollArea>
#include <QSize>

namespace zv::qt {

class ScrollingFrame final : public QScrollArea {
public:
    // Takes in `content`, a window's peer shown as a window or held by a
    // sub-window until now, with its title, icon and modality; `id` is the
    // window's object.
    ScrollingFrame(WidgetId id, QWidget &content);

    // As large as its content with the scroll bars it needs, no larger
    // than `room` (the work area less what the window manager adds).
    void fitInto(QSize room);
    // That size, for the content as it stands.
    QSize fittedInto(QSize room) const;
    // That size, for content of `content` and scroll bars `bar` wide.
    static QSize sizeFor(QSize content, QSize room, int bar);

    // Scrolls every scroll area holding `widget` (this frame, a panel's
    // page) until the widget is in sight (the keyboard focus moved to it).
    static void bringIntoSight(QWidget &widget);

protected:
    // Closing is the window's decision, as for any window.
    void closeEvent(QCloseEvent *event) override;

private:
    WidgetId m_id;
};

} // namespace zv::qt
