// The front-end's watch over the whole application: the program's keys, the
// focus moving between peers and windows, the wheel, and frames the user
// moved or resized. Its own header because the peers, the sync and the
// dialogs read and mark its state (changes made from code, the last focus).
#pragma once

#include "platform/ui/qt/QtFrontEnd.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QWheelEvent;

namespace zv {

// Watches the whole application for the program's keys, the focus moving
// between peers, the wheel and windows moved by the user.
class QtFrontEnd::KeyFilter final : public QObject {
public:
    explicit KeyFilter(QtFrontEnd &frontEnd) : m_frontEnd(frontEnd) {}

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The focus reached `frame`: a sub-window, or a window of its own (a
    // dialog, a message box, the main window). A sub-window or a program
    // window of its own (a modal editor, a separate window) the user brings
    // forward is told so once, as the window itself getting the focus;
    // coming back to it from a box or dialog over it brings it forward too.
    // The main window, which holds the others, is not: the focus in its
    // toolbar or menu is no window brought forward. True when that was told.
    bool entered(QWidget *frame);

    // Changes made from code: the peers' signals are not the user's input.
    int syncing = 0;
    WidgetId lastFocus = kNoTarget;
    // The sub-window or window the focus was last in.
    QPointer<QWidget> lastFrame;

    // The window's place is its lower-left corner, which its size moves:
    // the new size reaches the window before the new place, so that a frame
    // the user resized keeps its top-left corner where it is.
    void moved(QWidget &frame);

private:
    // What the focus in `widget` is in: its sub-window, else its window;
    // nothing for a pop-up (a menu, a drop-down list), which takes the focus
    // only while it is open.
    static QWidget *frameOf(QWidget &widget);
    // Qt hands a wheel turn that a widget leaves on to its parents: it counts
    // once, for the widget under the pointer.
    static void wheel(QWidget &widget, const QWheelEvent &event);

    QtFrontEnd &m_frontEnd;
};

} // namespace zv
