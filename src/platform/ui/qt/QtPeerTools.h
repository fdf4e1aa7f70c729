// What the files of the desktop front-end share and nothing else includes:
// the properties that tie peers to their objects, the conversions of texts
// between the objects' form and Qt's, posting the user's input as events,
// finding the object behind a peer, and the mark on changes made from code.
#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/EventParam.h"
#include "platform/ui/Widget.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace zv::qtpeers {

// The property that ties a peer to its object.
inline constexpr const char *kIdProperty = "zvWidgetId";
// The property that ties a window's frame (its sub-window, or the frame
// holding its menu bar) to the window.
inline constexpr const char *kFrameProperty = "zvFrameOf";
// Set on a check box once the user changed it.
inline constexpr const char *kTickTakenProperty = "zvTickTaken";

QString qs(const std::string &text);
// Texts keep CR LF between lines; Qt breaks lines at LF.
QString lines(const std::string &text);
// Multi-line texts keep CR LF between lines, as the objects do.
std::string objectLines(const QString &text);
// Menu captions mark their shortcut letter with "~", Qt with "&".
QString menuText(const std::string &caption);

// The text a one-line field shows for its object's value.
std::string shownText(Widget &widget);
// Whether the object's value is what the user's `typed` text means: the
// object took that text, so the peer keeps it as typed.
bool holdsTyped(Widget &widget, const std::string &typed);

// Where a peer's children go: a scrolling panel holds them on its page.
QWidget *containerOf(QWidget *peer);
// The height children's positions are flipped against: a panel's page may
// be taller than the panel.
int flipHeight(const Widget &parent);
// A point of a peer in the objects' terms: from its lower-left corner, y upwards.
std::vector<std::int64_t> upward(const QWidget &peer, QPoint local);

void post(int code, EventParam mp1, WidgetId target);

// The peer of an object under `pos` of `top` (a window's peer or its frame):
// the deepest widget there that belongs to an object.
QWidget *objectPeerAt(QWidget &top, QPoint pos);
// The search for an object ends at a window: past it lies the window's
// owner, and a window of the toolkit's own (a file or print dialog over one
// of ours) keeps its keys and focus.
bool isWindow(const QObject &object);
WidgetId idOf(const QObject *object);
// An editable description field keeps Enter for its new lines.
bool insideLinesEditor(QObject *object);

// A drop-down's opened list is at least as wide as its longest item; the
// closed box keeps the size its form gave it.
void widenOpenedList(QComboBox &combo);

// Marks changes of peers made from code for as long as it lives.
class Syncing {
public:
    explicit Syncing(int &counter) : m_counter(counter) { ++m_counter; }
    ~Syncing() { --m_counter; }
    Syncing(const Syncing &) = delete;
    Syncing &operator=(const Syncing &) = delete;

private:
    int &m_counter;
};

} // namespace zv::qtpeers
