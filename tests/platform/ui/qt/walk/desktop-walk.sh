#!/usr/bin/env bash
# A new user's first hour with the program, on a virtual display with a
# window manager, by keyboard and mouse: create a company at the first start,
# open company data, partners, VAT rates, the month-end close, the options,
# the toolbar and shortcut editors, print a list and close the program. Or,
# with the mode "keyboard", the same user with no mouse at all (see
# keyboard-steps.sh). Every window of its own must lie whole on the screen; a
# picture of each step goes to <build>/walk[-<mode>-<size>]/ for a person to
# look at. Windows inside the main window and the side panel's buttons are
# found by name in the program's accessibility tree. Usage: desktop-walk.sh
# <build folder> [<width>x<height> (1920x1080)] [mouse|keyboard]. Exit 77
# (skipped) when the virtual display or its tools are not installed.
set -uo pipefail
# The windows' Polish titles are matched and typed as UTF-8, whatever the caller's locale.
export LC_ALL=C.UTF-8

build=$(cd "${1:?usage: desktop-walk.sh <build folder> [<width>x<height>] [mouse|keyboard]}" && pwd)
screen=${2:-1920x1080}
mode=${3:-mouse}
if [ -z "${ZV_WALK_DISPLAY:-}" ]; then
    for tool in xvfb-run Xvfb openbox xdotool xwininfo import dbus-run-session gdbus; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (scripts/setup.sh installs the virtual display's tools)"
            exit 77
        fi
    done
    if ! /usr/bin/python3 -c 'from gi.repository import Gio' 2>/dev/null; then
        echo "SKIPPED: python3-gi is not installed (scripts/setup.sh installs the virtual display's tools)"
        exit 77
    fi
    [ -x "$build/prog/zv" ] || { echo "no $build/prog/zv: build the program first"; exit 1; }
    # The whole walk is bounded in time, whatever hangs. Its display number is
    # sought from a place of its own: other tests' xvfb-run start at 99, and
    # two looking for a free number at once can take the same.
    # A bus of its own carries the accessibility tree, through which the walk
    # finds the program's windows and buttons by their names.
    ZV_WALK_RUNTIME=$(mktemp -d "${TMPDIR:-/tmp}/zv-walk-run.XXXXXX")
    exec env ZV_WALK_DISPLAY=1 ZV_WALK_RUNTIME="$ZV_WALK_RUNTIME" XDG_RUNTIME_DIR="$ZV_WALK_RUNTIME" \
        timeout -k 10 400 dbus-run-session -- \
        xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 ${screen}x24" "$0" "$build" "$screen" "$mode"
fi

readonly kScreenWidth=${screen%x*} kScreenHeight=${screen#*x}
pictures="$build/walk"
[ "$screen" = 1920x1080 ] && [ "$mode" = mouse ] || pictures="$build/walk-$mode-$screen"
rm -rf "$pictures"
mkdir -p "$pictures"
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-walk.XXXXXX")
# The walk's pauses, hundreds of them, are reads that time out on a pipe
# nobody writes to rather than a process each.
mkfifo "$work/nap"
exec {nap_fd}<>"$work/nap"
nap() {
    read -r -t "$1" -u "$nap_fd" _ || :
}
step=0
zv_pid=
wm_pid=

cleanup() {
    [ -n "$zv_pid" ] && kill "$zv_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    rm -rf "$work" "${ZV_WALK_RUNTIME:-}"
}
trap cleanup EXIT

last_picture=
picture() {
    step=$((step + 1))
    echo "${SECONDS}s: $1"
    last_picture="$pictures/$(printf '%02d' "$step")-$1.png"
    import -window root "$last_picture"
}

fail() {
    picture failure
    echo "FAILED: $*"
    echo "open windows:"
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/  /'
    exit 1
}

# The id of the shown window titled exactly $1, waited for up to $2 seconds.
window() {
    local title=$1 wait=${2:-15} id i
    for ((i = 0; i < wait * 5; i++)); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null)
        [ -n "$id" ] && { echo "${id##*$'\n'}"; return 0; }
        nap 0.2
    done
    return 1
}

# Waits until no window titled $1 is shown.
gone() {
    for _ in {1..50}; do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        nap 0.2
    done
    fail "\"$1\" did not close"
}

# The window's frame (with what the window manager adds) lies whole on the screen.
on_screen() {
    local id=$1 title=$2 x y w h
    eval "$(xwininfo -id "$id" | awk -F: '
        /Absolute upper-left X/ {print "x=" $2+0}
        /Absolute upper-left Y/ {print "y=" $2+0}
        /Width/ {print "w=" $2+0}
        /Height/ {print "h=" $2+0}')"
    local top=0 extents
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
    [ -n "$extents" ] && top=$(echo "$extents" | cut -d, -f3 | tr -d ' ')
    if [ "$x" -lt 0 ] || [ $((y - top)) -lt 0 ] || [ $((x + w)) -gt $kScreenWidth ] ||
        [ $((y + h)) -gt $kScreenHeight ]; then
        fail "\"$title\" (${w}x${h} at $x,$y, title bar $top) does not lie whole on the screen"
    fi
}

# Waits for the window, checks it lies on the screen and keeps its picture;
# `win` is its id.
win=
expect() {
    local title=$1 name=$2
    win=$(window "$title" "${3:-15}") || fail "\"$title\" did not open"
    nap 0.5
    on_screen "$win" "$title"
    picture "$name"
    local shown node
    shown=$(xdotool getwindowname "$win" 2>/dev/null)
    node=$(own_window_node "$shown") || fail "\"$shown\" is not in the accessibility tree"
    check_layout "${node% *}" "${node#* }" "$shown"
}

# A click at x, y inside the window (its drawing area's top-left corner is 0, 0).
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    nap 0.4
}

width_of() {
    xwininfo -id "$1" | awk -F: '/Width/ {print $2+0}'
}

# A click on a widget by its place as the program gives it: lower-left
# corner x, y (y upwards) and size w, h in the drawing area of the window.
press_at() {
    local id=$1 x=$2 y=$3 w=$4 h=$5 height
    height=$(xwininfo -id "$id" | awk -F: '/Height/ {print $2+0}')
    click "$id" $((x + w / 2)) $((height - y - h / 2))
}

keys() {
    xdotool key --delay 60 "$@"
    nap 0.4
}

type_text() {
    xdotool type --delay 20 "$1"
    nap 0.3
}

# The text of the message box titled $1 that shows (waited for), its lines
# joined by blanks.
box_text() {
    local id node
    id=$(window "$1" 15) || fail "no \"$1\" box showed"
    node=$(own_window_node "$1") || fail "the \"$1\" box is not in the accessibility tree"
    a11y_ask controls $node | sed -n 's/^[-0-9]* [-0-9]* [0-9]* [0-9]* label|//p' | tr '\n' ' ' |
        sed 's/\\r\\n/ /g; s/\\n/ /g'
}

# Answers every message box that shows with Enter (its default button),
# keeping a picture of each; $1 names the pictures.
answer_boxes() {
    local id n=0
    while id=$(window "(Pytanie|Powiadomienie|Niepowodzenie)" 1); do
        n=$((n + 1))
        if [ $n -le 3 ]; then
            on_screen "$id" "message box"
            picture "$1-box$n"
        fi
        xdotool windowactivate --sync "$id" key Return 2>/dev/null
        nap 0.3
        [ $n -gt 40 ] && fail "message boxes keep coming"
    done
}

# --- the accessibility tree ------------------------------------------------------
# Single calls go through gdbus; what needs many (a walk through a window,
# the main window's parts, the focus, a wait for a sub-window) is one
# question to a11y-tree.py beside this script, answered in one process: a
# process for each call cost the walks most of their processor time.
a11y=
a11y_tree="$(cd "$(dirname "$0")" && pwd)/a11y-tree.py"
a11y_ask() {
    /usr/bin/python3 "$a11y_tree" "$a11y" "$@"
}
a11y_call() {
    gdbus call --address "$a11y" --dest "$1" --object-path "$2" --method "${@:3}" 2>/dev/null
}
# The children of a node, "bus path" a line.
a11y_children() {
    a11y_call "$1" "$2" org.a11y.atspi.Accessible.GetChildren |
        grep -o "('[^']*', \(objectpath \)\?'[^']*')" |
        sed "s/^('\([^']*\)', \(objectpath \)\?'\([^']*\)')$/\1 \3/"
}
a11y_name() {
    a11y_call "$1" "$2" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name |
        sed -n "s/^(<'\(.*\)'>,)$/\1/p"
}
a11y_extents() {
    a11y_call "$1" "$2" org.a11y.atspi.Component.GetExtents 0 |
        sed -n "s/^((\([-0-9]*\), \([-0-9]*\), \([0-9]*\), \([0-9]*\)),)$/\1 \2 \3 \4/p"
}

# The main window's parts as the accessibility tree shows them: the side
# panel's buttons ("x y w h caption" a line, in $panel_buttons) and the area
# of its sub-windows ($sub_area, "bus path"). Taken once the main window is
# up; the walk goes down through the frame's plain containers only.
panel_buttons=
sub_area=
read_main_window() {
    local parts area
    parts=$(a11y_ask main-window) || fail "the main window could not be read from the accessibility tree"
    panel_buttons=$(mktemp "$work/panel.XXXXXX")
    # "button x y w h bus path caption" a line, and "area bus path".
    sed -n 's/^button \([^ ]* [^ ]* [^ ]* [^ ]*\) [^ ]* [^ ]* /\1 /p' <<<"$parts" >"$panel_buttons"
    sed -n 's/^button [^ ]* [^ ]* [^ ]* [^ ]* //p' <<<"$parts" >"$panel_buttons.nodes"
    area=$(sed -n 's/^area //p' <<<"$parts")
    [ -n "$area" ] && sub_area=$area
    [ -s "$panel_buttons" ] || fail "the side panel shows no buttons"
    [ -n "$sub_area" ] || fail "the main window has no area for its windows"
}

# Waits for the main window's sub-window titled $1, checks that it lies
# whole in the main window's area for windows (and so on the screen) and
# keeps its picture named $2; its node is in sub_node ("bus path"), its box
# in sub_box ("x y w h").
sub_node=
sub_box=
expect_sub() {
    local title=$1 name=$2 found bus path x y w h ax ay aw ah
    found=$(a11y_ask sub-window "${sub_area% *}" "${sub_area#* }" "$title" 20) || fail "\"$title\" did not open"
    read -r bus path x y w h <<<"$found"
    sub_node="$bus $path" sub_box="$x $y $w $h"
    read -r ax ay aw ah < <(a11y_extents "${sub_area% *}" "${sub_area#* }")
    if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt $kScreenWidth ] ||
        [ $((y + h)) -gt $kScreenHeight ]; then
        fail "\"$title\" (${w}x${h} at $x,$y) does not lie whole on the screen"
    fi
    if [ -n "$aw" ] && { [ "$x" -lt "$ax" ] || [ "$y" -lt "$ay" ] || [ $((x + w)) -gt $((ax + aw)) ] ||
        [ $((y + h)) -gt $((ay + ah)) ]; }; then
        fail "\"$title\" (${w}x${h} at $x,$y) does not lie whole in the main window's area (${aw}x${ah} at $ax,$ay)"
    fi
    nap 0.5
    picture "$name"
    check_layout "$bus" "$path" "$title"
}

# The focus can be seen, in the picture just taken: the widget that has it
# lies whole in what its window shows and carries the frame in the
# highlight colour along its four edges; $1 says where the walk is.
focus_seen() {
    local verdict
    verdict=$(a11y_ask focus "$last_picture") || fail "the focus could not be read from the accessibility tree"
    [ "${verdict%% *}" = ok ] || fail "the focus cannot be seen ($1): ${verdict#fault }"
    echo "  the focus is seen on ${verdict#ok }"
}

# --- the layout check: what the user sees of each window --------------------------
# Read from the accessibility tree as the window stands on the display: every
# control it shows lies whole inside the window (one cut by the window's edge
# or the screen's is clipped; what a scroll pane holds may be scrolled out of
# sight), no two controls the user works overlap, and no caption of a label
# or button is wider than its widget even in the smallest type the program
# sets (DejaVu Sans Condensed, 10 pixels; a caption too long for its place
# is first drawn smaller), nor the text of a one-line field wider than its
# box (in the program's type, 12 pixels). The caption's width is measured by ImageMagick,
# whose whole-pixel advances run up to a tenth wider than the toolkit's: a
# caption counts as cut when it needs more than that. Faults are written out
# and the walk fails. The controls are read by a11y-tree.py ("controls"),
# which leaves out what is not shown, what lists hold, and what a scroll area
# has scrolled wholly or partly out of its sight.
readonly kSmallestType=10
declare -A caption_widths=()
# Measures the captions $@ not measured before, all in one run of ImageMagick
# (it writes the width of each image on a line), into caption_widths.
measure_captions() {
    local text todo=() widths=() i
    declare -A wanted=()
    for text in "$@"; do
        [ -z "${caption_widths[$text]+set}" ] && [ -z "${wanted[$text]+set}" ] || continue
        wanted[$text]=1
        todo+=("$text")
    done
    [ ${#todo[@]} -gt 0 ] || return 0
    mapfile -t widths < <(convert -density 72 -pointsize $kSmallestType -font DejaVu-Sans-Condensed \
        "${todo[@]/#/label:}" -format '%w\n' info:)
    [ ${#widths[@]} -eq ${#todo[@]} ] ||
        fail "ImageMagick measured ${#widths[@]} of ${#todo[@]} captions: ${todo[*]}"
    for i in "${!todo[@]}"; do
        caption_widths[${todo[$i]}]=${widths[$i]}
    done
}
layout_faults=
layout_fault() {
    layout_faults+="  $*"$'\n'
}
# Whether the control "role" captioned $2, w wide and h high, shows its
# caption as text (a square button shows a picture; its name is its tooltip).
has_caption() {
    local role=$1 name=$2 w=$3 h=$4
    case $role in
    label | "push button" | "check box" | "radio button" | text) ;;
    *) return 1 ;;
    esac
    [ -n "$name" ] && { [ "$role" != "push button" ] || [ "$w" -gt $((h + 4)) ]; }
}
# Checks the window "bus path" titled $3.
check_layout() {
    local bus=$1 path=$2 title=$3 wx wy ww wh x y w h rest role name needed
    local answer controls=() inputs=() captions=() line
    answer=$(a11y_ask controls "$bus" "$path") ||
        fail "the controls of \"$title\" could not be read from the accessibility tree"
    mapfile -t controls <<<"$answer"
    read -r wx wy ww wh <<<"${controls[0]}"
    controls=("${controls[@]:1}")
    for line in "${controls[@]}"; do
        read -r x y w h rest <<<"$line"
        [ -n "$rest" ] && [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || continue
        has_caption "${rest%%|*}" "${rest#*|}" "$w" "$h" && captions+=("${rest#*|}")
    done
    measure_captions "${captions[@]}"
    layout_faults=
    for line in "${controls[@]}"; do
        read -r x y w h rest <<<"$line"
        [ -n "$rest" ] && [ "$w" -gt 0 ] && [ "$h" -gt 0 ] || continue
        role=${rest%%|*} name=${rest#*|}
        if [ "$x" -lt "$wx" ] || [ "$y" -lt "$wy" ] || [ $((x + w)) -gt $((wx + ww)) ] ||
            [ $((y + h)) -gt $((wy + wh)) ]; then
            layout_fault "$role \"$name\" ${w}x${h} at $x,$y is cut by the window ${ww}x${wh} at $wx,$wy"
        elif [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt $kScreenWidth ] || [ $((y + h)) -gt $kScreenHeight ]; then
            layout_fault "$role \"$name\" ${w}x${h} at $x,$y is cut by the screen"
        fi
        if has_caption "$role" "$name" "$w" "$h"; then
            needed=${caption_widths[$name]}
            # A field's text is drawn in the program's own type (12 pixels).
            if [ "$role" = text ]; then needed=$((needed * 12 * 9 / 100 + 6)); else needed=$((needed * 9 / 10)); fi
            [ "$role" = label ] || [ "$role" = text ] || needed=$((needed + 8))
            [ "$needed" -le $((w + 2)) ] ||
                layout_fault "$role \"$name\" is cut: ${w} pixels wide, its caption needs $needed"
        fi
        case $role in
        "push button" | text | "password text" | "combo box" | "check box" | "radio button" | "spin button")
            inputs+=("$x $y $w $h $role|$name") ;;
        esac
    done
    local i j a b
    for ((i = 0; i < ${#inputs[@]}; i++)); do
        read -r x y w h a <<<"${inputs[$i]}"
        for ((j = i + 1; j < ${#inputs[@]}; j++)); do
            local x2 y2 w2 h2
            read -r x2 y2 w2 h2 b <<<"${inputs[$j]}"
            if [ "$x" -lt $((x2 + w2)) ] && [ "$x2" -lt $((x + w)) ] && [ "$y" -lt $((y2 + h2)) ] &&
                [ "$y2" -lt $((y + h)) ]; then
                layout_fault "${a%%|*} \"${a#*|}\" overlaps ${b%%|*} \"${b#*|}\""
            fi
        done
    done
    if [ -n "$layout_faults" ]; then
        echo "the layout of \"$title\":"
        printf '%s' "$layout_faults"
        fail "\"$title\" shows clipped controls or cut captions"
    fi
}
# The program's window of its own titled $1 ("bus path"), or nothing.
own_window_node() {
    a11y_ask window "$1"
}

# --- the program folder, the user's home and the window manager -------------
for entry in "$build/prog"/*; do
    if [ "$(basename "$entry")" = zv ]; then
        ln "$entry" "$work/zv" 2>/dev/null || cp "$entry" "$work/zv"
    else
        cp -r "$entry" "$work/"
    fi
done
mkdir -p "$work/home" "$work/config"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" ZV_TODAY=2026-03-20
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 &
wm_pid=$!
a11y=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress 2>&1 |
    sed -n "s/^('\(.*\)',)$/\1/p")
[ -n "$a11y" ] || fail "no accessibility bus (at-spi2-core)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
nap 1

# The walk's desktop has no viewer and no file manager: the desktop's
# opener finds nothing to open a file, a folder or an address with, as on a
# bare machine (the opener's own answer, whatever else is installed here).
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "xdg-open: no method available for opening $1" >&2\nexit 3\n' >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
(cd "$work" && PATH="$work/bin:$PATH" exec ./zv) >"$work/zv.log" 2>&1 &
zv_pid=$!

if [ "$mode" = keyboard ]; then
    # shellcheck source=keyboard-steps.sh
    . "$(dirname "$0")/keyboard-steps.sh"
    exit 0
fi

# --- the first start: a new company and its owner ----------------------------
expect "Pierwszy start" first-start 60
press_at "$win" 10 10 112 25 # "Nowa firma"
answer_boxes first-start
expect "Tworzenie nowej firmy" company-nip
type_text 1234563218
# Esc closes the NIP window as its close box would: the data are typed by hand.
nip=$win
keys Escape
for _ in {1..50}; do
    xdotool search --onlyvisible --name "^Tworzenie nowej firmy\$" 2>/dev/null | grep -qx "$nip" || break
    nap 0.2
done
xdotool search --onlyvisible --name "^Tworzenie nowej firmy\$" 2>/dev/null | grep -qx "$nip" &&
    fail "Esc did not close the NIP window"
answer_boxes company-nip
nap 1
expect "Tworzenie nowej firmy" company-new
type_text "Usługi Testowe"
keys Tab Tab
type_text "Usługi Testowe Jan Kowalski"
keys Tab
type_text 1234563218
picture company-filled
press_at "$win" 65 10 100 25 # "OK"
answer_boxes company-saved
expect ".*\\[Nowe dane właściciela\\]" owner-new
type_text "Kowalski"
keys Tab
type_text "Jan"
picture owner-filled
click "$win" 571 142 # PESEL
type_text 80010112340
# F2 accepts the editor from any field; on a small screen its "OK" lies in
# the part of the form scrolled out of sight.
keys F2
answer_boxes owner-saved
# Leaving the PESEL asks to fill in the birth date; the editor may still wait.
if xdotool search --onlyvisible --name "Nowe dane właściciela" >/dev/null 2>&1; then
    xdotool windowactivate --sync "$win" 2>/dev/null
    keys F2
    answer_boxes owner-saved
fi

# --- the main window ----------------------------------------------------------
# A letter outside the keyboard's map (the "ł") is typed through a key the
# tool remaps for the moment; on a loaded machine the program may miss it, so
# the title is matched with or without it (the tool matches bytes: "ł" is two).
expect "Zelvora \"Vintrel\" dla firmy Us.{0,2}ugi Testowe Jan Kowalski" main-window 30
main=$win
# "Tak" to the question about a contact for the archives opened the options.
expect "Opcje programu" options-archive
keys Escape
gone "Opcje programu"

# The side panel's buttons, found by their captions.
read_main_window
panel() {
    local x y w h bus path top live refreshed=
    read -r x y w h < <(awk -v caption="$1" '{ name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", name) }
        name == caption { print $1, $2, $3, $4; exit }' "$panel_buttons")
    [ -n "$x" ] || fail "the side panel has no \"$1\" button"
    read -r bus path < <(awk -v caption="$1" '{ name = $0; sub(/^[^ ]+ [^ ]+ /, "", name) }
        name == caption { print $1, $2; exit }' "$panel_buttons.nodes")
    top=$(awk 'NR == 1 || $2 < m { m = $2 } END { print m }' "$panel_buttons")
    # A button the panel has scrolled out of sight (a small screen) is
    # brought in with the mouse wheel over the panel, as a user would. A
    # panel built anew (after the toolbar's editor) is read again once; if
    # the tree still does not know the button, its place as first read holds.
    for _ in {1..20}; do
        live=$(a11y_extents "$bus" "$path")
        if [ -z "$live" ] && [ -z "$refreshed" ]; then
            refreshed=1
            read_main_window
            read -r bus path < <(awk -v caption="$1" '{ name = $0; sub(/^[^ ]+ [^ ]+ /, "", name) }
                name == caption { print $1, $2; exit }' "$panel_buttons.nodes")
            top=$(awk 'NR == 1 || $2 < m { m = $2 } END { print m }' "$panel_buttons")
            continue
        fi
        [ -n "$live" ] || break
        read -r x y w h <<<"$live"
        if [ $((y + h)) -gt $((kScreenHeight - 40)) ]; then
            xdotool mousemove $((x + w / 2)) $((top + 10)) click 5
        elif [ "$y" -lt "$top" ]; then
            xdotool mousemove $((x + w / 2)) $((top + 10)) click 4
        else
            break
        fi
        nap 0.2
    done
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
    nap 0.4
}
# "Okna/Zamknij wszystkie okna"
close_windows() {
    click "$main" 76 9
    click "$main" 143 95
    answer_boxes close-windows
}

close_windows
panel "Dane firmy"
expect_sub "Edycja danych firmy" company-data

# --- the company data follows its window ------------------------------------------
# How far the form reaches across its sub-window: from the window's left
# edge to the right edge of its widest one-line field in sight.
form_reach() {
    local answer x y w h rest left reach=0
    answer=$(a11y_ask controls $sub_node deep) || fail "the company form could not be read from the accessibility tree"
    echo "$answer" >>"$pictures/form-reach.txt"
    read -r left _ <<<"$answer"
    while read -r x y w h rest; do
        [ "${rest%%|*}" = text ] && [ $((x + w - left)) -gt "$reach" ] && reach=$((x + w - left))
    done < <(tail -n +2 <<<"$answer")
    echo "$reach"
}
# A double click on the sub-window's title bar maximises it, or brings it back.
toggle_sub() {
    local x y w h
    read -r x y w h <<<"$sub_box"
    xdotool mousemove $((x + w / 2)) $((y + 8)) click --repeat 2 --delay 120 1
    nap 1
}
# Maximised, the form grows with the window up to a readable width (1000
# pixels; on a small screen as far as the area lets it), and the window
# keeps its title bar.
framed_sub() {
    local verdict
    verdict=$(a11y_ask sub-window-frame $sub_node)
    [ "$verdict" = ok ] || fail "the maximised company data: ${verdict#fault }"
}
reach_normal=$(form_reach)
toggle_sub
expect_sub "Edycja danych firmy" company-data-maximised
framed_sub
reach_maximised=$(form_reach)
read -r _ _ sub_width _ <<<"$sub_box"
grown=$((reach_maximised - reach_normal))
wanted=$((sub_width < 1000 ? sub_width - reach_normal - 80 : 1000 - 690 - 30))
echo "  the form reaches $reach_normal pixels across, maximised $reach_maximised ($sub_width wide)"
[ "$grown" -ge "$wanted" ] || [ "$wanted" -le 0 ] ||
    fail "the maximised company form grew by $grown pixels across, not by $wanted"
[ "$reach_maximised" -le 1020 ] || fail "the maximised company form reaches $reach_maximised pixels, past a readable width"
# Left maximised, the next one opens maximised, with its title bar.
close_windows
panel "Dane firmy"
expect_sub "Edycja danych firmy" company-data-reopened
framed_sub
reach_reopened=$(form_reach)
[ "$reach_reopened" -ge $((reach_maximised - 10)) ] ||
    fail "the company data reopened maximised reaches $reach_reopened pixels across, not $reach_maximised as maximised"
toggle_sub
expect_sub "Edycja danych firmy" company-data-restored
# On a large screen the main window is made as small as a small laptop's:
# the open company data stays whole in it and scrolls its form.
if [ "$kScreenWidth" -gt 1024 ]; then
    xdotool mousemove $((kScreenWidth / 2)) 8 click --repeat 2 --delay 120 1
    nap 1
    xdotool windowsize "$main" 1024 600 windowmove "$main" 0 0
    nap 1.5
    expect_sub "Edycja danych firmy" company-data-small-main
    xdotool mousemove 400 8 click --repeat 2 --delay 120 1
    nap 1.5
fi
close_windows

# --- partners, and their list printed to a file -------------------------------
panel "Właściciele i wspólnicy"
expect_sub "Wspólnicy" partners
keys F5 # "Drukuj"
keys Down Return # "Drukuj zestawienie"
# No printer on the virtual display: the program says so and offers a file.
expect "Drukuj" print-dialog
keys Return # "Zapisz do pliku..."
expect "Drukuj do pliku \\(PDF\\)" print-to-file
keys Return # the proposed name in the home folder
for _ in {1..25}; do [ -s "$HOME/Wspólnicy.pdf" ] && break; nap 0.2; done
[ -s "$HOME/Wspólnicy.pdf" ] || fail "the printed list is not in $HOME/Wspólnicy.pdf"
close_windows

# --- VAT rates and the tax scale -------------------------------------------------
panel "Stawki VAT"
answer_boxes vat-rates
expect_sub "Stawki VAT" vat-rates
close_windows
panel "Skala podatkowa"
expect_sub "Edycja skali podatkowej" tax-scale
close_windows

# --- the month-end close ----------------------------------------------------------
panel "Zakończenie okresu"
answer_boxes month-end
expect "Zakończ okres księgowy" month-end
press_at "$win" $((($(width_of "$win") - 540) / 2)) 10 100 25 # "Przygotuj"
answer_boxes month-end-prepared
nap 1
picture month-end-prepared
keys Escape
gone "Zakończ okres księgowy"
answer_boxes month-end-closed

# --- the options by their menu shortcut ---------------------------------------
keys ctrl+shift+o
expect "Opcje programu" options
keys Escape
gone "Opcje programu"

# --- the toolbar editor: "Dane firmy" onto the toolbar ------------------------
panel "Edycja paska narzędzi"
expect "Edycja paska narzędzi" toolbar-editor
keys F2 # "Dodaj"
expect "Dodaj nową funkcję" toolbar-function
keys Return
gone "Dodaj nową funkcję"
picture toolbar-editor-added
keys F10 # "OK"
gone "Edycja paska narzędzi"
picture toolbar-saved

# --- the shortcut editor ---------------------------------------------------------
panel "Skróty klawiszowe"
expect_sub "Skróty klawiszowe" shortcuts
keys F2 # "Nowy"
expect_sub "Nowy skrót klawiszowy" shortcut-new
close_windows

# --- closing: the backup it offers, to a file chosen in the file dialog -------
keys alt+F4
expect "Pytanie" backup-question
keys Return # "Tak"
expect "Kopia bezpieczeństwa" backup
press_at "$win" 550 98 80 25 # "Wybierz..."
expect "Zapisz kopię bezpieczeństwa" backup-file
keys ctrl+a
type_text "$HOME/Kopia.zip"
keys Return
gone "Zapisz kopię bezpieczeństwa"
picture backup-chosen
keys F2 # "Wykonaj kopię"
answer_boxes backup-done
for _ in {1..100}; do kill -0 "$zv_pid" 2>/dev/null || break; nap 0.2; done
kill -0 "$zv_pid" 2>/dev/null && fail "the program did not end"
wait "$zv_pid"
code=$?
zv_pid=
[ "$code" -eq 0 ] || fail "the program ended with code $code"
[ -s "$HOME/Kopia.zip" ] || fail "no backup in $HOME/Kopia.zip"
echo "The walk ended: $step pictures in $pictures"
