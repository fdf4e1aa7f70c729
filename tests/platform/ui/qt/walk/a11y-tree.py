"""Reads the program's accessibility tree for desktop-walk.sh: one process
answers one question that would take the script hundreds of single calls
(each a process of its own) to the tree.

Usage: a11y-tree.py <bus address> <question> [arguments]

  main-window           the main window's side panel buttons, one line
                        "button x y w h bus path caption" each, and the area
                        of its sub-windows, "area bus path"
  window TITLE          "bus path" of the program's window of its own
                        titled TITLE (exit 1 when there is none)
  sub-window BUS PATH TITLE SECONDS
                        waits up to SECONDS for the child titled TITLE of the
                        sub-window area BUS PATH, then "bus path x y w h"
                        (exit 1 when it did not come)
  controls BUS PATH     the window's box "x y w h", then the controls it shows,
                        "x y w h role|name" a line (see shown_controls)
  focused               "role|name" of the widget that has the focus ("|"
                        when none has)

Names and titles are written with their control characters as escapes
(a new line as \\n), as the bus's own command-line tool writes them: a
caption of several lines stays on one line of the answer. A question the
tree does not answer (a node gone meanwhile) counts as nothing shown there;
a bus that cannot be reached ends the helper with an error (exit 2)."""
import sys
import time

from gi.repository import Gio, GLib

SHOWING = 1 << 25
FOCUSED = 1 << 12
ROOT = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")

try:
    bus = Gio.DBusConnection.new_for_address_sync(
        sys.argv[1],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None,
        None,
    )
except GLib.Error as error:
    print("a11y-tree.py: no accessibility bus at %s: %s" % (sys.argv[1], error.message), file=sys.stderr)
    sys.exit(2)


def call(node, interface, method, args=None):
    """The reply's values, or None when the node does not answer."""
    try:
        reply = bus.call_sync(node[0], node[1], interface, method, args, None, Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error:
        return None
    return reply.unpack()


def children(node):
    reply = call(node, "org.a11y.atspi.Accessible", "GetChildren")
    return [tuple(child) for child in reply[0]] if reply else []


def role(node):
    reply = call(node, "org.a11y.atspi.Accessible", "GetRoleName")
    return reply[0] if reply else ""


def name(node):
    reply = call(
        node, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name"))
    )
    return reply[0] if reply else ""


def states(node):
    """The first word of the node's states, or None."""
    reply = call(node, "org.a11y.atspi.Accessible", "GetState")
    return reply[0][0] if reply and reply[0] else None


def extents(node):
    """(x, y, w, h) on the screen, or None."""
    reply = call(node, "org.a11y.atspi.Component", "GetExtents", GLib.Variant("(u)", (0,)))
    return tuple(reply[0]) if reply else None


def shown(text):
    """The text on one line, its control characters escaped."""
    escapes = {"\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t", "\a": "\\a", "\b": "\\b", "\f": "\\f", "\v": "\\v"}
    return "".join(escapes.get(c, c if c.isprintable() or c == " " else "\\u%04x" % ord(c)) for c in text)


def box(b):
    return "%d %d %d %d" % b


def main_window():
    """The side panel's buttons and the sub-window area, found going down
    from the program through its main window's plain containers only."""
    queue = children(ROOT)
    area = None
    while queue:
        node = queue.pop(0)
        kind = role(node)
        if kind == "application":
            if name(node) != "zv":
                continue
        elif kind == "frame":
            # The main window; not the toolbar or a sub-window inside it.
            if not name(node).startswith("Zelvora"):
                continue
        elif kind == "filler":
            pass
        elif kind == "layered pane":
            area = node
            continue
        elif kind == "push button":
            caption = name(node)
            place = extents(node)
            if caption and place:
                print("button", box(place), node[0], node[1], shown(caption))
            continue
        else:
            continue
        queue.extend(children(node))
    if area:
        print("area", area[0], area[1])


def own_window(title):
    for app in children(ROOT):
        if name(app) != "zv":
            continue
        for child in children(app):
            if name(child) == title:
                print(child[0], child[1])
                return 0
    return 1


def sub_window(area, title, seconds):
    end = time.monotonic() + seconds
    while True:
        for child in children(area):
            if name(child) == title:
                place = extents(child)
                if place:
                    print(child[0], child[1], box(place))
                    return 0
        if time.monotonic() >= end:
            return 1
        time.sleep(0.3)


def inside(b, sight):
    x, y, w, h = b
    X, Y, W, H = sight
    return x >= X and y >= Y and x + w <= X + W and y + h <= Y + H


def clip(b, sight):
    if sight is None:
        return b
    x, y, w, h = b
    X, Y, W, H = sight
    left, top = max(x, X), max(y, Y)
    right, bottom = min(x + w, X + W), min(y + h, Y + H)
    return (left, top, max(right - left, 0), max(bottom - top, 0))


# Roles not listed as controls of their own, and roles whose insides are not
# walked (what lists and tables hold, a combo box's list, a tab's page, a
# window inside the window).
NOT_CONTROLS = {
    "scroll pane", "scroll bar", "table", "tree table", "list", "tree", "menu bar", "internal frame", "filler",
    "layered pane",
}
CLOSED = {"scroll pane", "table", "tree table", "list", "tree", "combo box", "page tab", "menu bar", "internal frame",
          "layered pane"}


def shown_controls(node, sight, out):
    """The controls under the node that are shown, skipping what a scroll
    area has scrolled wholly or partly out of its sight (None: the whole
    window)."""
    kids = [(child, role(child)) for child in children(node)]
    # A scroll area's bars stand in containers of their own beside its view.
    for child, kind in kids:
        if kind != "filler":
            continue
        inner = children(child)
        if inner and role(inner[0]) == "scroll bar":
            place = extents(node)
            if place:
                sight = clip(place, sight)
            break
    for child, kind in kids:
        first = states(child)
        if first is None or not first & SHOWING:
            continue
        place = extents(child)
        if place is None or (sight is not None and not inside(place, sight)):
            continue
        if kind not in NOT_CONTROLS:
            out.append("%s %s|%s" % (box(place), kind, shown(name(child))))
        if kind not in CLOSED:
            shown_controls(child, sight, out)


def controls(window):
    place = extents(window)
    if place is None:
        return 1
    out = [box(place)]
    shown_controls(window, None, out)
    print("\n".join(out))
    return 0


def focused():
    """The widget with the focus, going down from the program's windows past
    lists' cells."""
    queue = children(ROOT)
    while queue:
        node = queue.pop(0)
        kind = role(node)
        if kind == "application" and name(node) != "zv":
            continue
        first = states(node)
        if (first is not None and first & FOCUSED
                and kind not in ("frame", "application", "layered pane", "internal frame")):
            print("%s|%s" % (kind, shown(name(node))))
            return 0
        if kind in ("table", "table cell", "list", "list item", "menu", "menu item", "menu bar", "page tab"):
            continue
        queue.extend(children(node))
    print("|")
    return 0


def main(question, args):
    if question == "main-window":
        main_window()
        return 0
    if question == "window":
        return own_window(args[0])
    if question == "sub-window":
        return sub_window((args[0], args[1]), args[2], float(args[3]))
    if question == "controls":
        return controls((args[0], args[1]))
    if question == "focused":
        return focused()
    print("a11y-tree.py: unknown question " + question, file=sys.stderr)
    return 2


try:
    sys.exit(main(sys.argv[2], sys.argv[3:]))
except GLib.Error as error:
    # The bus itself failed; a node that does not answer is handled above.
    print("a11y-tree.py: " + error.message, file=sys.stderr)
    sys.exit(2)
