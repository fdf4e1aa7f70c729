// The desktop front-end on Qt Widgets. Every widget object gets a native
// peer when it is created; the peer shows the object's state and turns the
// user's input into events in the GUI queue, where the running loop (the main
// loop, EVENTLOOP, STABLEEVENTS) hands them to the objects. Positions are the
// objects' own: lower-left corner, y upwards, flipped onto Qt's top-left
// corner from the parent's current height.
//
// The user's input becomes these events: a button press kActivate, a typed
// value kUserValue, a key kKeyboard, a menu choice kItemSelected (mp1 the
// item's number) aimed at the menu, the wheel kWheel (mp1 {x, y} of the
// pointer in the target, y upwards; mp2 {modifier keys, distance}, 120 a
// notch, positive away from the user), dragging and dropping kDragEnter,
// kDragMotion and kDrop (mp1 the dragged text, or the dropped files' paths
// one a line; mp2 {x, y} in the target), and a window moved or resized by the
// user kMove and kResize. A window's toolbar runs along its top edge, above
// its drawing area; its menu bar above both.
#pragma once

#include "platform/ui/FrontEnd.h"
#include "platform/ui/Widget.h"
#include "platform/ui/qt/IconSet.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

class QApplication;
class QMdiArea;
class QMdiSubWindow;
class QObject;
class QEvent;
class QTranslator;
class QTreeWidget;

namespace zv {

class PrzegladarkaEdytowalna;
class Window;
class PrzegladarkaEdytowalna;
class WdgTreeViewScalable;
namespace qt {
class ScrollingFrame;
}

class QtFrontEnd final : public FrontEnd {
public:
    // Needs a QApplication; `application`, when given, is the one the
    // front-end made itself and goes with it (see DesktopStart.h).
    explicit QtFrontEnd(std::unique_ptr<QApplication> application = nullptr);
    ~QtFrontEnd() override;

    void created(Widget &widget) override;
    void updated(Widget &widget, Aspect aspect) override;
    void destroyed(Widget &widget) override;
    Answer show(const Message &message) override;
    void pump(EventQueue &queue) override;
    // Runs Qt's loop until an event is in the queue. Throws when no window
    // is open and no other thread may post: nothing could ever come.
    void waitForInput(EventQueue &queue) override;
    void repaint(Window &window) override;
    // Qt's file dialog and print dialog, over the window the user works in.
    std::optional<std::string> choosePath(const PathRequest &request) override;
    Result<PrintOutcome> print(const PrintRequest &request) override;
    // Cascade, tile and minimise of the sub-windows of a main window that
    // holds its windows as sub-windows.
    bool arrangeWindows(Window &main, WindowArrangement how) override;
    // Enter that nothing took presses the focused button (Space is Qt's
    // own); Esc that nothing took closes a sub-window as its close box does.
    bool keyLeftOver(Window &window, int key) override;

    // The native peer of a created widget; nullptr before create() and after destroy().
    QWidget *peer(const Widget &widget) const;
    Size naturalSize(const Widget &widget) const override;
    // The sub-window area of a main window (Window::hosting set), else nullptr.
    QMdiArea *windowArea(const Window &window) const;
    const qt::IconSet &icons() const { return m_icons; }

private:
    class KeyFilter;
    friend class KeyFilter;
    // Where the user put a window's frame, in the window's own terms;
    // nothing while the frame is minimised, a tab, or not a window's.
    std::optional<Point> framePosition(QWidget *frame) const;
    // The size of the window inside a frame the user resized, as the frame
    // now holds it; nothing while the frame is minimised or maximised.
    std::optional<Size> frameContentSize(QWidget *frame) const;
    struct Peer {
        QPointer<QWidget> widget;
        // What is placed and deleted: the widget, or the sub-window holding a window.
        QPointer<QWidget> frame;
        // Texts the user typed that the object has not taken yet.
        std::deque<std::string> pendingTexts;
        // A window's place (lower-left corner) where its frame was last put
        // on screen; nothing before it first showed.
        std::optional<Point> placedAt;
        // For a modal window: the frame the user worked in when it opened.
        QPointer<QWidget> opener;
        // For a window: the widget that had the focus when it opened (the
        // button that opened it, say), which gets the focus back after it.
        QPointer<QWidget> focusedAtOpening;
        // A container whose form keeps to its top when it grows (see
        // keptToTop): its height when its window first showed.
        std::optional<int> laidOutHeight;
        // The same container's width then: a form made wider stretches its
        // lists and wide fields by as much (see stretched).
        std::optional<int> laidOutWidth;
        // A sub-window's frame where the user last had it neither maximised
        // nor minimised, in the area's terms; kept for the next run.
        std::optional<QRect> normalFrame;
        // A sub-window holding its window in a scrolling frame: the window's
        // size and the room in the area when the frame was last fitted.
        std::optional<std::pair<QSize, QSize>> fittedFor;
    };

    // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous tab of the tab
    // group the focus is in, else of the window's first one. False when the
    // focused window has no tab group.
    bool turnTab(QObject *focused, bool back);
    // After a window closed, the focus goes back to what opened it.
    void giveFocusBack(QPointer<QWidget> opener);
    // A widget of a fixed form made larger: where it stands in the room.
    QRect stretched(Widget &widget, QRect geometry) const;
    Peer *find(const Widget &widget);
    const Peer *find(const Widget &widget) const;
    QWidget *ensurePeer(Widget &widget);
    // The peer of a widget by its kind (a table of kinds in QtPeers.cpp).
    QWidget *makePeer(Widget &widget, QWidget *parentPeer);
    // The drawing area of a main window that holds the other windows.
    QWidget *makeWindowArea(QWidget *parentPeer);
    // After the area changed size: each sub-window it holds is placed and
    // fitted again (see fitInArea), so that it lies whole in the area.
    void refitSubWindows(QMdiArea &area);
    QWidget *makeWindowPeer(Window &window);
    QWidget *makeMenuBar(Widget &bar, QWidget *parentPeer);
    void layoutToolbar(Widget &toolbar);
    void syncToolbarItem(Widget &item, QWidget *peer, bool relayout = true);
    void syncMenu(Widget &menu, QWidget *peer);
    void popUp(Widget &menu, QWidget *peer);
    void place(Widget &widget);
    void placeWindow(Window &window, Peer &peer);
    // A window of its own whose content cannot fit the screen's work area,
    // its frame included, shows it in a scroll area as large as the work
    // area lets it (see ScrollingFrame); one that fits keeps its frame.
    void fitOnScreen(Window &window, Peer &peer);
    // The window's peer, a window until now, taken into a scrolling frame.
    qt::ScrollingFrame *makeScrollingFrame(Window &window, Peer &peer);
    // A sub-window whose window cannot fit the drawing area, its border and
    // title included, is as large as the area lets it and holds the window
    // in a scrolling frame (see ScrollingFrame); one that fits holds it as
    // it is. A size the user gave a scrolling one stays while the window
    // and the area keep theirs.
    void fitInArea(Window &window, Peer &peer, QMdiSubWindow &sub);
    // The sub-window's window, held by it until now, taken into a scrolling
    // frame that the sub-window holds in its place.
    qt::ScrollingFrame *scrollInSubWindow(Window &window, Peer &peer, QMdiSubWindow &sub);
    // A cell editor of an editable list stands over the cell it edits, as
    // the list's view draws it; false when the view has no such cell.
    bool placeOverCell(PrzegladarkaEdytowalna &list, QWidget &editor);
    // A sub-window opened in the middle of the area (without a place of its
    // own, or centred by the program) stands a cascade step below and right
    // of another whose top-left corner is where it would stand (within a
    // step), so that each one's title bar shows.
    QPoint clearOfOthers(QMdiSubWindow &sub, QPoint at, QSize outer, const QRect &space) const;
    void takeTheScreen(Window &window, QWidget &frame);
    // A sub-window opening without a place of its own stands where the user
    // left the last one of its kind, maximised if it was, when that place
    // lies inside the area; `wanted` is the place the window asked for.
    void openWhereLeft(Window &window, Peer &peer, Point wanted);
    // As a sub-window closes, where the user had it is kept for the next time.
    void keepWhereLeft(const Widget &widget, const Peer &peer);
    // What a modal window is centred over: its owner's frame, else the frame
    // it was opened from, else the main window's, else its screen (global
    // coordinates).
    QRect ownerArea(const Window &window) const;
    void placeTree(Widget &widget);
    void syncAll(Widget &widget);
    void syncCaption(Widget &widget, QWidget *peer);
    void syncValue(Widget &widget, Peer &peer);
    void syncRows(Widget &widget, QWidget *peer);
    void syncTabs(Widget &group);
    void syncTree(WdgTreeViewScalable &model, QTreeWidget &tree);
    void syncVisible(Widget &widget, Peer &peer);
    // A sub-window shown or brought to the front takes the keyboard focus:
    // the widget that had it last, else its first one.
    void focusInside(Peer &peer);
    // A window other than the one that holds the others cannot be made
    // smaller than the size its form was laid out for (its size when it
    // first shows, or its own minimum).
    void keepDesignedSize(Window &window, Peer &peer);
    // How much a container grew since its window first showed, where its
    // children keep their distance from its top-left corner: the drawing
    // area of a window that does not lay its form out again when resized,
    // and tab pages. The extra room goes to the right and the bottom.
    int keptToTop(const Widget &container) const;
    void forget(Widget &widget);
    Window *hostWindow() const;
    // The window a dialog belongs to: the open modal one, else the active
    // one (its active sub-window when it holds them).
    QWidget *dialogOwner() const;
    void watchQueue(EventQueue &queue);
    // Once the loop has handed every typed text to its object: fields show
    // what their objects hold.
    void settleTypedTexts();
    bool anyWindowOpen() const;

    std::unordered_map<WidgetId, Peer> m_peers;
    qt::IconSet m_icons;
    std::unique_ptr<KeyFilter> m_keyFilter;
    // The Polish texts of Qt's own dialogs (files, printing), when installed.
    std::unique_ptr<QTranslator> m_translator;
    EventQueue *m_watched = nullptr;
    std::unique_ptr<QApplication> m_application;
};

} // namespace zv
