// Where windows go on the desktop. A window's frame lies in its space: the
// drawing area of the main window for a sub-window, the screen's free area
// for a window of its own. The objects place a window by the lower-left
// corner of its frame in that space, y upwards; a window opened without a
// place is centred: a modal one over the window it belongs to, any other in
// its space. Whatever the place, the whole frame stays inside the space,
// where it fits: a sub-window larger than the drawing area starts at the
// area's top-left corner, and the area's scroll bars reach the rest of it.
// A window held as a tab fills the drawing area from its top-left corner,
// the scroll bars reaching the rest of a larger one; the tab is no place.
#pragma once

#include "platform/ui/Geometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace zv::qt {

// The space of a window's frame, in the coordinates the frame moves in
// (its parent's for a sub-window, the screen's otherwise). A sub-window's
// space is its drawing area unscrolled, its scroll bars' room included.
QRect frameSpace(const QWidget &frame);
// The frame's size with what the window manager adds around it; before the
// window manager has put its border on, a title bar's height is assumed.
QSize outerSize(const QWidget &frame);

// The frame's top-left corner for a lower-left corner of the objects' terms,
// and back.
QPoint topLeftFor(Point lowerLeft, QSize outer, const QRect &space);
Point lowerLeftOf(QPoint topLeft, QSize outer, const QRect &space);

QPoint centredOver(const QRect &area, QSize outer);
// Where a frame stands on the screen: a window's with what the window
// manager adds, a sub-window's in global coordinates.
QRect areaOf(const QWidget &frame);
// Puts a dialog of the toolkit's (a file or print dialog) in the middle of
// the frame it belongs to, whole on the screen.
void centreDialogOver(QWidget &dialog, const QWidget *owner);
// The least width of a window of its own whose title bar shows the whole
// title beside the window manager's icon and buttons; message boxes and
// dialogs alike.
int titleBarWidth(const QString &title);
// The largest drawing area a window can have and still lie whole in its
// space: a sub-window's in `area`, a window of its own's on the screen.
QSize roomForWindows(const QWidget *area);

// Whether a window manager gives a window shown maximised the free screen:
// on a bare X display none does, and the window keeps whatever size it had.
bool windowManagerMaximises();
// Shows a window maximised, as big as its screen's free area: by the window
// manager, or without one by setting that geometry itself.
void showMaximised(QWidget &frame);

// Scrolls the drawing area that holds the widget's window, as a sub-window
// or as a tab, until the widget is in sight (the keyboard focus moved to it).
void scrollIntoView(QWidget &widget);

// The nearest top-left corner that keeps the whole frame inside the space
// (its top-left part when the frame is larger than the space).
QPoint keptInside(QPoint topLeft, QSize outer, const QRect &space);

} // namespace zv::qt
