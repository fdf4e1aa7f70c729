# The walk of a user with no mouse (desktop-walk.sh <build> 1920x1080
# keyboard, the ctest test desktop_walk_keyboard), sourced by desktop-walk.sh
# once the program runs (its functions and variables are that script's): the
# first start with a new company and its owner, a set of VAT rates, the
# month-end close with "Zapisz" into a folder, and the backup the program
# offers at the end. Every step is a key; where a button has no key of its
# own, Tab goes to it (the focus is read from the accessibility tree) and
# Enter presses it. Each window passes the layout check as it opens.

# The name and role of the widget that has the focus, "role|name"; the
# program's tree is walked from its windows down, past lists' cells.
focused() {
    a11y_ask focused
}

# The focused state: bit 12 of the first word of a node's states.
readonly kFocusedBit=$((1 << 12))
# Whether the side panel's button captioned $1 has the focus: asked of that
# button alone, which is quicker than walking the whole tree at every key.
panel_focused() {
    local bus path states first
    read -r bus path < <(awk -v caption="$1" '{ name = $0; sub(/^[^ ]+ [^ ]+ /, "", name) }
        name == caption { print $1, $2; exit }' "$panel_buttons.nodes" 2>/dev/null)
    [ -n "$bus" ] || return 1
    states=$(a11y_call "$bus" "$path" org.a11y.atspi.Accessible.GetState)
    first=$(echo "$states" | sed -n 's/.*\[uint32 \([0-9]*\).*/\1/p')
    [ -n "$first" ] && [ $((first & kFocusedBit)) -ne 0 ]
}

# Tab (or Shift+Tab with "back") until the push button captioned $1 has the
# focus; fails after $2 (30) presses.
tab_to() {
    local caption=$1 most=${2:-30} key=Tab now i
    [ "${3:-}" = back ] && key=shift+Tab
    for ((i = 0; i < most; i++)); do
        if [ -n "$panel_buttons" ] && grep -q " $caption\$" "$panel_buttons.nodes" 2>/dev/null; then
            panel_focused "$caption" && return 0
            xdotool key "$key"
            nap 0.2
            continue
        fi
        now=$(focused)
        [ "$now" = "push button|$caption" ] && return 0
        xdotool key "$key"
        nap 0.3
    done
    fail "Tab did not reach \"$caption\" (the focus is on \"$(focused)\")"
}

# Enter until the widget "role|name" has the focus (a name ending in "*"
# matches its beginning); fails after $2 (30) presses.
enter_to() {
    local wanted=$1 most=${2:-30} now i
    for ((i = 0; i < most; i++)); do
        now=$(focused)
        # shellcheck disable=SC2053
        [[ $now == $wanted ]] && return 0
        xdotool key Return
        nap 0.3
    done
    fail "Enter did not reach \"$wanted\" (the focus is on \"$(focused)\")"
}

# The focus is on the push button captioned $1.
focus_is() {
    local now
    panel_focused "$1" && return 0
    now=$(focused)
    [ "$now" = "push button|$1" ] || fail "the focus is on \"$now\", not on \"$1\""
}

touch "$work/.walk-start"

# --- the first start: Enter presses "Nowa firma", which has the focus --------
expect "Pierwszy start" first-start 60
focus_is "Nowa firma"
keys Return
answer_boxes first-start
expect "Tworzenie nowej firmy" company-nip
type_text 1234563218
# Tab to "Pomiń" and Enter: the data are typed by hand, nothing is looked up.
nip=$win
tab_to "Pomiń"
picture company-nip-skip
keys Return
for _ in {1..50}; do
    xdotool search --onlyvisible --name "^Tworzenie nowej firmy\$" 2>/dev/null | grep -qx "$nip" || break
    nap 0.2
done
answer_boxes company-nip
nap 1
expect "Tworzenie nowej firmy" company-new
focus_seen "the company form opened"
type_text "Usługi Testowe"
# Enter goes from field to field: onto the legal form's drop-down, framed.
keys Return
picture company-legal-form
focus_seen "Enter onto \"Forma prawna\""
keys Return
type_text "Usługi Testowe Jan Kowalski"
keys Return
type_text 1234563218
# On down the form: the tax office's drop-down, the suspension's tick box,
# the taxpayer status and, below what a small screen shows, the taxation
# frame's first box; each framed and scrolled into sight.
enter_to "combo box|" 12
picture company-tax-office
focus_seen "Enter onto \"Urząd skarbowy\""
enter_to "check box|Działalność zawieszona" 8
picture company-suspension
focus_seen "Enter onto \"Działalność zawieszona\""
keys Return
picture company-status
focus_seen "Enter onto \"Status podatnika\""
enter_to "check box|Podatkowa Księga Przychodów i Rozchodów" 4
picture company-book
focus_seen "Enter onto the taxation frame"
picture company-filled
keys F2 # "OK" from any field
answer_boxes company-saved

# --- the owner: Enter goes from field to field ---------------------------------
expect ".*\\[Nowe dane właściciela\\]" owner-new
type_text "Kowalski"
keys Tab
type_text "Jan"
# Enter moves on: the tax office (its drop-down framed), the birth date, the
# NIP (the company's already), the PESEL.
keys Return
picture owner-tax-office
focus_seen "Enter onto the owner's tax office"
keys Return Return Return
type_text 80010112340
picture owner-filled
keys F2
answer_boxes owner-saved
if xdotool search --onlyvisible --name "Nowe dane właściciela" >/dev/null 2>&1; then
    keys F2
    answer_boxes owner-saved
fi

# --- the main window -------------------------------------------------------------
expect "Zelvora \"Vintrel\" dla firmy Us.{0,2}ugi Testowe Jan Kowalski" main-window 30
main=$win
# "Tak" to the question about a contact for the archives opened the options.
expect "Opcje programu" options-archive
keys Escape
gone "Opcje programu"
read_main_window
# The start's notices stand in front as sub-windows and keep Tab among
# their own buttons: Esc closes the one in front, one at a time.
sub_windows() {
    local child n=0
    while read -r child; do
        # A sub-window is the area's child with a title.
        [ -n "$child" ] && [ -n "$(a11y_name "${child% *}" "${child#* }")" ] && n=$((n + 1))
    done < <(a11y_children "${sub_area% *}" "${sub_area#* }")
    echo $n
}
for _ in {1..8}; do
    [ "$(sub_windows)" -gt 0 ] || break
    keys Escape
    answer_boxes notices
done
[ "$(sub_windows)" -eq 0 ] || fail "Esc did not close the start's notices"
picture notices-closed

# The main window's first Tab shows where the focus went.
keys Tab
picture main-first-tab
focus_seen "the main window's first Tab"

# --- a set of VAT rates: the side panel by Tab, the list's F2, the editor's F2 ---
tab_to "Stawki VAT" 80
picture vat-focused
keys Return
answer_boxes vat-rates
expect_sub "Stawki VAT" vat-rates
keys F2 # "Nowy"
expect_sub "Nowe stawki VAT" vat-new
type_text "01.04.2026"
picture vat-filled
keys F2 # "OK"
answer_boxes vat-saved
picture vat-saved
keys Escape
answer_boxes vat-closed
# The focus is back on the side panel's button that opened the list.
nap 0.5
focus_is "Stawki VAT"

# --- the month-end close, its documents saved into a folder -----------------------
tab_to "Zakończenie okresu" 80
keys Return
answer_boxes month-end
expect "Zakończ okres księgowy" month-end
focus_seen "the month-end window opened"
tab_to "Przygotuj" 40
keys Return
answer_boxes month-end-prepared
nap 1
picture month-end-prepared
# A folder name the tool types without remapping a key: on a loaded machine
# a remapped letter ("ę") may be lost on its way to the program.
mkdir -p "$HOME/Zamkniecie"
tab_to "Zapisz" 40
keys Return
expect "Zapisz dokumenty okresu" month-end-folder
type_text "$HOME/Zamkniecie"
keys Return
# No file manager opens the folder: the user is told how many files went
# where.
saved=$(box_text Powiadomienie)
picture month-end-saved-notice
count=$(find "$HOME/Zamkniecie" -type f | wc -l)
echo "  the notice: $saved"
[[ $saved == *"Zapisano $count pli"*" w katalogu $HOME/Zamkniecie."* ]] ||
    fail "the notice after \"Zapisz\" does not say that $count files went to $HOME/Zamkniecie: $saved"
answer_boxes month-end-saved
picture month-end-saved
find "$HOME/Zamkniecie" -name "*.pdf" 2>/dev/null | grep -q . ||
    fail "\"Zapisz\" left no document in $HOME/Zamkniecie"
keys Escape
gone "Zakończ okres księgowy"
answer_boxes month-end-closed

# --- F1 without a manual in the program folder and without a browser ---------------
keys F1
manual=$(box_text Niepowodzenie)
picture manual-missing
echo "  the failure: $manual"
[[ $manual == *"powinna być w pliku "*"/Pomoc/Instrukcja.pdf."* ]] ||
    fail "F1 does not say where the manual should be: $manual"
answer_boxes manual-missing

# --- closing: Ctrl+Q, and the backup it offers, made with F2 ---------------------
keys ctrl+q
expect "Pytanie" backup-question
keys Return # "Tak"
expect "Kopia bezpieczeństwa" backup
picture backup
keys F2 # "Wykonaj kopię" into the proposed file
answer_boxes backup-done
for _ in {1..100}; do kill -0 "$zv_pid" 2>/dev/null || break; nap 0.2; done
kill -0 "$zv_pid" 2>/dev/null && fail "the program did not end"
wait "$zv_pid"
code=$?
zv_pid=
[ "$code" -eq 0 ] || fail "the program ended with code $code"
find "$work" "$HOME" -name "*.zip" -newer "$work/.walk-start" 2>/dev/null | grep -q . || fail "no backup was made"
echo "The keyboard walk ended: $step pictures in $pictures"
