#!/usr/bin/env bash
# Runs the real nolva and nolva-plain in a real X server with a window
# manager, closes them the ways a user does, and judges the bytes they write.
# Usage: session_e2e.sh <build dir> [artifacts dir]
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$@"

docs="$work/docs"
mkdir -p "$docs"

# 1. Restore, then close through the window manager: the document read as
#    ANSI is written back in UTF-8, and the bounds come back as they were read.
printf '\x93\xfa\x96\x7b\r\nline2\r\n' >"$docs/doc.txt"
printf '100,150,500,600\r\nAPG,%s/doc.txt,0,0\r\n' "$docs" >"$docs/nolva.dat"
start_app nolva "$docs"
wmctrl -c nolva
check "nolva ends when the window manager closes it" ended
check "document written back in UTF-8 with its mark" same_bytes "$docs/doc.txt" '\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\r\nline2\r\n'
check "bounds written equal bounds restored" same_bytes "$docs/nolva.dat" "100,150,500,600\r\nAPG,$docs/doc.txt,3,0\r\n"

# 2. The plain build never reads the session, and Alt+F4 closes it.
start_app nolva-plain "$docs"
xdotool key --clearmodifiers alt+F4
check "nolva-plain ends on Alt+F4" ended
check "nolva-plain records the bounds alone" lacks "$docs/nolva.dat" APG
check "nolva-plain leaves the document alone" same_bytes "$docs/doc.txt" '\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac\r\nline2\r\n'

# 3. The Close button, reached with its access key.
rm -f "$docs/nolva.dat"
start_app nolva "$docs"
xdotool key --clearmodifiers alt+c
check "the Close button ends nolva" ended
check "the Close button writes the session file" test -s "$docs/nolva.dat"

# 4. A document that cannot be written back keeps the window open.
printf '1,2,500,600\r\nAPG,%s/doc.txt,3,0\r\n' "$docs" >"$docs/nolva.dat"
start_app nolva "$docs"
rm "$docs/doc.txt" && mkdir "$docs/doc.txt"
shown=$(windows_of_app)
wmctrl -c nolva
check "a failed write-back shows an error box" wait_more_windows "$shown"
check "a failed write-back keeps nolva running" kill -0 "$app_pid"
check "a failed write-back keeps the last session file" same_bytes "$docs/nolva.dat" "1,2,500,600\r\nAPG,$docs/doc.txt,3,0\r\n"
kill "$app_pid"

# 5. Another program changes the document while nolva is still loading it
#    (held for a while as it closes the file it read): the close asks
#    before it overwrites, and No, the default, keeps the other's change.
dir="$work/loading"
document_session "$dir" 'mine'
(cd "$dir" && exec strace -f -o "$work/loading.trace" -P "$dir/doc.txt" -e trace=close \
   -e inject=close:delay_enter=3000000:when=1 "$build/nolva" >"$work/loading.log" 2>&1) &
app_pid=$!
pids+=("$app_pid")
poll 60 grep -q 'close(' "$work/loading.trace"
printf 'theirs' >"$dir/doc.txt"
poll 60 has_window '^nolva$'
app_window=$(window_named '^nolva$')
wmctrl -c nolva
named_nolva() { [ "$(xdotool search --onlyvisible --name '^nolva$' | wc -l)" -ge 2 ]; }
check "a change made during the load is asked about at close" poll 20 named_nolva
keys Return
check "the program ends after the question" ended
check "the change made during the load is kept" same_bytes "$dir/doc.txt" 'theirs'

# 6. Bounds smaller than the window can be: it grows where it stands.
dir="$work/small"
mkdir -p "$dir"
printf '50,60,130,400\r\n' >"$dir/nolva.dat"
start_app nolva "$dir"
wmctrl -c nolva
check "a too small window: nolva ends when closed" ended
check "it grew in height only, without moving" matches "$dir/nolva.dat" $'^50,60,[0-9]{3},400\r$'
check "it grew" lacks "$dir/nolva.dat" '^50,60,130,'

finish
