#!/usr/bin/env bash
# A new user's first hour with the program, on a virtual display of
# 1600 x 1000 with a window manager, by keyboard and mouse alone: create a
# company at the first start, open company data, partners, VAT rates, the
# month-end close, the options, the toolbar and shortcut editors, print a
# list and close the program. Every window of its own must lie whole on the
# screen; a picture of each step goes to <build>/walk/ for a person to look
# at. Usage: desktop-walk.sh <build folder>. Exit 77 (skipped) when the
# virtual display or its tools are not installed.
set -uo pipefail
# The windows' Polish titles are matched and typed as UTF-8, whatever the caller's locale.
export LC_ALL=C.UTF-8

build=$(cd "${1:?usage: desktop-walk.sh <build folder>}" && pwd)
if [ -z "${ZV_WALK_DISPLAY:-}" ]; then
    for tool in xvfb-run Xvfb openbox xdotool xwininfo import; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIPPED: $tool is not installed (scripts/setup.sh installs the virtual display's tools)"
            exit 77
        fi
    done
    [ -x "$build/prog/zv" ] || { echo "no $build/prog/zv: build the program first"; exit 1; }
    # The whole walk is bounded in time, whatever hangs. Its display number is
    # sought from a place of its own: other tests' xvfb-run start at 99, and
    # two looking for a free number at once can take the same.
    exec env ZV_WALK_DISPLAY=1 timeout -k 10 360 \
        xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1600x1000x24" "$0" "$build"
fi

readonly kScreenWidth=1600 kScreenHeight=1000
pictures="$build/walk"
rm -rf "$pictures"
mkdir -p "$pictures"
work=$(mktemp -d "${TMPDIR:-/tmp}/zv-walk.XXXXXX")
step=0
zv_pid=
wm_pid=

cleanup() {
    [ -n "$zv_pid" ] && kill "$zv_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

picture() {
    step=$((step + 1))
    echo "${SECONDS}s: $1"
    import -window root "$pictures/$(printf '%02d' "$step")-$1.png"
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
    local title=$1 wait=${2:-15} id
    for _ in $(seq $((wait * 10))); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | tail -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits until no window titled $1 is shown.
gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.2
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
    sleep 0.5
    on_screen "$win" "$title"
    picture "$name"
}

# A click at x, y inside the window (its drawing area's top-left corner is 0, 0).
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.4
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
    sleep 0.4
}

type_text() {
    xdotool type --delay 20 "$1"
    sleep 0.3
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
        sleep 0.3
        [ $n -gt 40 ] && fail "message boxes keep coming"
    done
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
sleep 1

(cd "$work" && exec ./zv) >"$work/zv.log" 2>&1 &
zv_pid=$!

# --- the first start: a new company and its owner ----------------------------
expect "Pierwszy start" first-start 60
press_at "$win" 10 10 112 25 # "Nowa firma"
answer_boxes first-start
expect "Tworzenie nowej firmy" company-nip
type_text 1234563218
press_at "$win" 155 10 100 25 # "Pomiń": the data are typed by hand
answer_boxes company-nip
sleep 1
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
press_at "$win" 10 10 100 25 # "OK"
answer_boxes owner-saved
# Leaving the PESEL asks to fill in the birth date; the editor may still wait.
if xdotool search --onlyvisible --name "Nowe dane właściciela" >/dev/null 2>&1; then
    press_at "$win" 10 10 100 25 # "OK"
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

# The side panel's buttons, by their place in the main window.
panel() {
    click "$main" 150 "$1"
    sleep 1.5
}
readonly kCompanyData=92 kPartners=146 kVatRates=226 kTaxScale=254 kMonthEnd=308 kShortcuts=578 kToolbar=604
# "Okna/Zamknij wszystkie okna"
close_windows() {
    click "$main" 76 9
    click "$main" 143 95
    answer_boxes close-windows
}

close_windows
panel $kCompanyData
picture company-data
close_windows

# --- partners, and their list printed to a file -------------------------------
panel $kPartners
picture partners
keys F5 # "Drukuj"
keys Down Return # "Drukuj zestawienie"
expect "Drukuj" print-dialog
keys Return
for _ in $(seq 25); do [ -s "$HOME/Wspólnicy.pdf" ] && break; sleep 0.2; done
[ -s "$HOME/Wspólnicy.pdf" ] || fail "the printed list is not in $HOME/Wspólnicy.pdf"
close_windows

# --- VAT rates and the tax scale -------------------------------------------------
panel $kVatRates
answer_boxes vat-rates
picture vat-rates
close_windows
panel $kTaxScale
picture tax-scale
close_windows

# --- the month-end close ----------------------------------------------------------
panel $kMonthEnd
answer_boxes month-end
expect "Zakończ okres księgowy" month-end
press_at "$win" $((($(width_of "$win") - 540) / 2)) 10 100 25 # "Przygotuj"
answer_boxes month-end-prepared
sleep 1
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
panel $kToolbar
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
panel $kShortcuts
picture shortcuts
keys F2 # "Nowy"
picture shortcut-new
close_windows

# --- closing: the backup it offers, to a file chosen in the file dialog -------
keys alt+F4
expect "Pytanie" backup-question
keys Return # "Tak"
expect "Kopia bezpieczeństwa" backup
press_at "$win" 390 98 80 25 # "Wybierz..."
expect "Zapisz kopię bezpieczeństwa" backup-file
keys ctrl+a
type_text "$HOME/Kopia.zip"
keys Return
gone "Zapisz kopię bezpieczeństwa"
picture backup-chosen
keys F2 # "Wykonaj kopię"
answer_boxes backup-done
for _ in $(seq 100); do kill -0 "$zv_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$zv_pid" 2>/dev/null && fail "the program did not end"
wait "$zv_pid"
code=$?
zv_pid=
[ "$code" -eq 0 ] || fail "the program ended with code $code"
[ -s "$HOME/Kopia.zip" ] || fail "no backup in $HOME/Kopia.zip"
echo "The walk ended: $step pictures in $pictures"
