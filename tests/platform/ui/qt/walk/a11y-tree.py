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
  controls BUS PATH [deep]
                        the window's box "x y w h", then the controls it shows,
                        "x y w h role|name" a line (a one-line field's
                        text in place of its name; see shown_controls);
                        "deep" goes into scroll panes too (a form's panel)
  focused               "role|name" of the widget that has the focus ("|"
                        when none has)
  focus PICTURE         whether the focus can be seen: the widget that has
                        it lies whole in what its window shows of it (its
                        scroll areas and the screen), and PICTURE (taken
                        of the screen just before) shows a frame in the
                        highlight colour along its four edges. "ok role|name"
                        or "fault ..." with what is wrong
  sub-window-frame BUS PATH
                        whether the sub-window BUS PATH draws its title
                        bar above its window: "ok" or "fault ..."

Names and titles are written with their control characters as escapes
(a new line as \\n), as the bus's own command-line tool writes them: a
caption of several lines stays on one line of the answer. A question the
tree does not answer (a node gone meanwhile) counts as nothing shown there;
a bus that cannot be reached ends the helper with an error (exit 2)."""
import subprocess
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


SINGLE_LINE = 1 << 27


def field_text(node):
    """What a one-line field holds; the name of a field of several lines."""
    first = states(node)
    if first is None or not first & SINGLE_LINE:
        return name(node)
    reply = call(node, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)))
    return reply[0] if reply else ""


DEEP_CLOSED = CLOSED - {"scroll pane"}


def shown_controls(node, sight, out, closed=CLOSED):
    """The controls under the node that are shown, skipping what a scroll
    area has scrolled wholly or partly out of its sight (None: the whole
    window). Going into scroll panes (a form's panel), the page a pane
    holds reaches past its sight: what the page holds is looked at one by
    one."""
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
        if place is None:
            continue
        if sight is not None and not inside(place, sight):
            if closed is not CLOSED and kind == "filler":
                shown_controls(child, sight, out, closed)
            continue
        if kind not in NOT_CONTROLS:
            out.append("%s %s|%s" % (box(place), kind, shown(field_text(child) if kind == "text" else name(child))))
        if kind not in closed:
            shown_controls(child, sight, out, closed)


def controls(window, deep=False):
    place = extents(window)
    if place is None:
        return 1
    out = [box(place)]
    shown_controls(window, None, out, DEEP_CLOSED if deep else CLOSED)
    print("\n".join(out))
    return 0


def focused_with_ancestors():
    """The widget with the focus, its role and the nodes above it (the
    program's windows first), going down from the program's windows past
    lists' cells; or None."""
    queue = [(child, ()) for child in children(ROOT)]
    while queue:
        node, above = queue.pop(0)
        kind = role(node)
        if kind == "application" and name(node) != "zv":
            continue
        first = states(node)
        # A tab counts as focused only while its tab bar has the focus
        # (the toolkit marks the current tab focused whatever has it).
        if kind == "page tab" and above:
            bar = states(above[-1])
            first = first if bar is not None and bar & FOCUSED else None
        if (first is not None and first & FOCUSED
                and kind not in ("frame", "application", "layered pane", "internal frame")):
            return node, kind, above
        if kind in ("table", "table cell", "list", "list item", "menu", "menu item", "menu bar", "page tab"):
            continue
        queue.extend((child, above + (node,)) for child in children(node))
    return None


def focused():
    """The widget with the focus, "role|name" ("|" when none has)."""
    found = focused_with_ancestors()
    if found is None:
        print("|")
        return 0
    node, kind, _ = found
    print("%s|%s" % (kind, shown(name(node))))
    return 0


# The frame of the focus: the desktop's highlight colour (the toolkit's
# own palette on a display without a desktop), two pixels wide at the edge
# of the widget's box; a side counts as framed where nine in ten of its
# points have the colour within two pixels of the box's edge, either way
# (the tree's boxes and the drawn ones differ by a pixel or two).
HIGHLIGHT = (48, 140, 198)
NEAR = 40
FRAMED = 0.9


def highlighted(pixel):
    return all(abs(a - b) <= NEAR for a, b in zip(pixel, HIGHLIGHT))


def framed_sides(picture, box):
    """The sides of the box (x, y, w, h on the screen) that PICTURE shows
    without the frame, or None when the picture cannot be read."""
    edge = 2
    # A border as wide as the band outside lets a box at the screen's edge
    # be read the same way: the box's corner is then at its own place.
    x, y, w, h = box[0], box[1], box[2] + 2 * edge, box[3] + 2 * edge
    try:
        raw = subprocess.run(["convert", picture, "-bordercolor", "black", "-border", str(edge),
                              "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                              "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=30).stdout
    except (subprocess.SubprocessError, OSError):
        return None
    if len(raw) != w * h * 3:
        return None

    def at(px, py):
        i = (py * w + px) * 3
        return raw[i], raw[i + 1], raw[i + 2]

    depth = 2 * edge + 1
    sides = {
        "top": [[at(px, d) for d in range(depth)] for px in range(edge, w - edge)],
        "bottom": [[at(px, h - 1 - d) for d in range(depth)] for px in range(edge, w - edge)],
        "left": [[at(d, py) for d in range(depth)] for py in range(edge, h - edge)],
        "right": [[at(w - 1 - d, py) for d in range(depth)] for py in range(edge, h - edge)],
    }
    bare = []
    for side, points in sides.items():
        coloured = sum(1 for band in points if any(highlighted(p) for p in band))
        if not points or coloured < FRAMED * len(points):
            bare.append(side)
    return bare


def focus_seen(picture):
    found = focused_with_ancestors()
    if found is None:
        print("fault nothing has the focus")
        return 0
    node, kind, above = found
    what = "%s|%s" % (kind, shown(name(node)))
    place = extents(node)
    if not place or place[2] <= 0 or place[3] <= 0:
        print("fault %s has the focus but no place on the screen" % what)
        return 0
    # What is seen of it: the box of every node above it that has one.
    sight = None
    for up in above:
        up_place = extents(up)
        if up_place and up_place[2] > 0 and up_place[3] > 0 and role(up) != "application":
            sight = up_place if sight is None else clip(up_place, sight)
    if sight is not None and not inside(place, (sight[0] - 1, sight[1] - 1, sight[2] + 2, sight[3] + 2)):
        print("fault %s %s is not whole in sight: its window shows %s" % (what, box(place), box(sight)))
        return 0
    bare = framed_sides(picture, place)
    if bare is None:
        print("fault the picture %s could not be read at %s" % (picture, box(place)))
        return 0
    if bare:
        print("fault %s %s shows no focus frame on its %s" % (what, box(place), ", ".join(bare)))
        return 0
    print("ok " + what)
    return 0


def sub_window_frame(node):
    """A sub-window shows its title bar: its window starts well below its top."""
    place = extents(node)
    inner = [extents(child) for child in children(node)]
    inner = [b for b in inner if b and b[2] > 0 and b[3] > 0]
    if not place or not inner:
        print("fault the sub-window has no place or no window inside")
        return 0
    top = min(b[1] for b in inner)
    if top - place[1] < 15:
        print("fault the sub-window %s shows no title bar above its window (at %d)" % (box(place), top))
        return 0
    print("ok")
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
        return controls((args[0], args[1]), len(args) > 2 and args[2] == "deep")
    if question == "focused":
        return focused()
    if question == "focus":
        return focus_seen(args[0])
    if question == "sub-window-frame":
        return sub_window_frame((args[0], args[1]))
    print("a11y-tree.py: unknown question " + question, file=sys.stderr)
    return 2


try:
    sys.exit(main(sys.argv[2], sys.argv[3:]))
except GLib.Error as error:
    # The bus itself failed; a node that does not answer is handled above.
    print("a11y-tree.py: " + error.message, file=sys.stderr)
    sys.exit(2)
