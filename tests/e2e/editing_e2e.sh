#!/usr/bin/env bash
# One road through each subsystem of the real program, driven by real keys
# in a real X server with a window manager, judged by the bytes written.
# Usage: editing_e2e.sh <build dir> [artifacts dir]
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$@"

docs="$work/docs"
mkdir -p "$docs"

# 1. Restore, then edit: auto-indent, date stamp, replace all, go to line.
document_session "$docs" '    indented\r\nsecond\r\n'
start_app nolva "$docs"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+Home End Return
typed next
keys F5
keys ctrl+h; wait_for '^置換$'
typed second; keys Tab; typed 2nd; keys alt+a Escape; wait_gone '^置換$'
keys ctrl+g; wait_for '^行に移動$'
typed 1; keys Return; wait_gone '^行に移動$'
typed X
wmctrl -c nolva
check "edits end when the window manager closes nolva" ended
check "auto-indent, stamp, replace all and go to line are in the file" \
  matches "$docs/doc.txt" $'^\xef\xbb\xbfX    indented\r$'
check "the new line is indented and stamped" matches "$docs/doc.txt" $'^    next[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}\r$'
check "replace all changed the last line" matches "$docs/doc.txt" $'^2nd\r$'

# 2. The next start shows the edit: closing at once writes the same bytes.
cp "$docs/doc.txt" "$work/after-edit.txt"
start_app nolva "$docs"
wmctrl -c nolva
check "restart and close" ended
check "the restored text is the edited one" cmp -s "$docs/doc.txt" "$work/after-edit.txt"

# 3. Find selects, typing replaces the selection; word wrap toggled by the menu.
start_app nolva "$docs"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+Home ctrl+f; wait_for '^検索$'
# Found: the focus goes back to the text, the dialog stays open.
keys ctrl+a; typed 2nd; keys Return; wait_for '^nolva$'
typed two
shown=$(windows_of_app); keys alt+o; wait_more_windows "$shown"; keys w
wmctrl -c nolva
check "find and word wrap: nolva ends" ended
check "the found text was replaced by typing" matches "$docs/doc.txt" $'^two\r$'

# 4. Read through the open dialog, save in another encoding, write back in it.
plain="$work/plain"
mkdir -p "$plain"
printf 'a\nb' >"$plain/in.txt"
start_app nolva-plain "$plain"
keys ctrl+o; wait_for '^開く$'
typed "$plain/in.txt"; keys Return; wait_gone '^開く$'
keys ctrl+s; wait_for '^名前を付けて保存$'
keys ctrl+a; typed "$plain/out.txt"
keys Tab Tab Up Up Return; wait_gone '^名前を付けて保存$'
shown=$(windows_of_app); keys alt+f; wait_more_windows "$shown"; keys x
check "Exit in the File menu ends nolva-plain" ended
check "saved in Unicode with CR LF" same_bytes "$plain/out.txt" '\xff\xfea\x00\r\x00\n\x00b\x00'
check "the session records the saved file and its encoding" matches "$plain/nolva.dat" "^APG,$plain/out.txt,1,0"
check "the file read stays as it was" same_bytes "$plain/in.txt" 'a\nb'
check "the file dialogs leave no settings file behind" not_there "$XDG_CONFIG_HOME/QtProject.conf"

# 5. With nothing on the clipboards, every way of pasting pastes nothing
#    (Qt 6.4's own paste crashed on an empty clipboard).
clip="$work/clip"
document_session "$clip" 'abc'
start_app nolva "$clip"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+End
typed X
keys ctrl+v shift+Insert
xdotool click 2
typed Y
wmctrl -c nolva
check "pasting from empty clipboards: nolva runs on and ends when closed" ended
check "nothing was pasted, nothing typed was lost" same_bytes "$clip/doc.txt" '\xef\xbb\xbfabcXY'

# 5b. A selection is offered as the primary selection, and the middle
#     button pastes it where the pointer is: below the text, at its end.
primary="$work/primary"
document_session "$primary" 'abc'
start_app nolva "$primary"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+Home shift+End
xdotool click 2
wmctrl -c nolva
check "a middle click with a selection: nolva ends when closed" ended
check "the middle button pasted the selection at the pointer" same_bytes "$primary/doc.txt" '\xef\xbb\xbfabcabc'

# 6. A search from the dialog that finds nothing: after the box, the keys
#    go on to the dialog, not into the text.
lost="$work/lost"
document_session "$lost" 'abc'
start_app nolva "$lost"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+f; wait_for '^検索$'
typed zzz; keys Return; wait_for '^情報$'
keys Return
poll 20 has_no_window '^情報$'
poll 20 active_is "$(window_named '^検索$')"
typed q
keys Escape; wait_gone '^検索$'
wmctrl -c nolva
check "not found from the dialog: nolva ends when closed" ended
check "keys after the not-found box reach the dialog, not the file" same_bytes "$lost/doc.txt" '\xef\xbb\xbfabc'

# 7. Keys a text area knows: a whole character at a time, Tab types a tab
#    (three of them and a blank, which pressed a button when Tab moved the
#    focus), Ctrl+K takes the rest of a line.
keys_doc="$work/keys"
document_session "$keys_doc" 'a\xe3\x81\x8b\xe3\x82\x99b\r\nkill\r\nend'
start_app nolva "$keys_doc"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+Home Right Delete End Tab
typed x
keys Tab Tab Tab space Down Home ctrl+k
wmctrl -c nolva
check "keys in the text area: nolva ends when closed" ended
check "Delete took か and its dakuten whole, Tab typed tabs, Ctrl+K took the line" \
  same_bytes "$keys_doc/doc.txt" '\xef\xbb\xbfab\tx\t\t\t \r\n\r\nend'

# 8. The mouse: a drag moves a word and one Ctrl+Z puts it back; a double
#    click selects a word, none on an empty line; a triple click the line
#    with its break. Where the text is comes from the screen: Select All
#    shows it.
mouse_doc="$work/mouse"
document_session "$mouse_doc" 'aaaaaaaa bbbbbbbb cccccccc\r\n\r\ndddddddd eeeeeeee'
start_app nolva "$mouse_doc"
xdotool mousemove --window "$app_window" 300 400 click 1
keys ctrl+Home
eval "$(xdotool getwindowgeometry --shell "$app_window")"
xwd -root -silent >"$work/unselected.xwd"
keys ctrl+a
selected_box() {
  xwd -root -silent >"$work/selected.xwd"
  python3 "$(dirname "$0")/../ime/screen_diff.py" "$work/unselected.xwd" "$work/selected.xwd" "$X" "$Y" "$WIDTH" "$HEIGHT"
}
poll 20 selected_box >/dev/null
read -r left top right bottom <<<"$(selected_box)"
row=$(((bottom - top + 1) / 3))
# x of a place along the first line (27 places: 26 letters and its break), y of a row's middle.
along() { echo $((left + (right - left) * $1 / 54)); }
row_y() { echo $((top + row * $1 + row / 2)); }
xdotool mousemove "$(along 45)" "$(row_y 0)" click --repeat 2 --delay 80 1
xdotool mousedown 1
for x in $(seq "$(along 44)" -6 "$((left + 1))"); do xdotool mousemove "$x" "$(row_y 0)"; done
xdotool mousemove "$((left + 1))" "$(row_y 0)" mouseup 1
keys ctrl+z
xdotool mousemove "$(along 26)" "$(row_y 0)" click --repeat 2 --delay 80 1
typed X
xdotool mousemove "$((left + 20))" "$(row_y 1)" click --repeat 2 --delay 80 1
typed Z
xdotool mousemove "$((left + 5))" "$(row_y 1)" click --repeat 3 --delay 80 1
typed V
wmctrl -c nolva
check "the mouse: nolva ends when closed" ended
check "the drag-move undone in one step, words and lines selected by double and triple clicks" \
  same_bytes "$mouse_doc/doc.txt" '\xef\xbb\xbfaaaaaaaa X cccccccc\r\nVdddddddd eeeeeeee'

finish
