#!/usr/bin/env bash
# Typed text outlives the program's end by a signal, a kill or a crash:
# the real nolva, real keys and real signals, judged by the bytes written.
# Usage: journal_e2e.sh <build dir> [artifacts dir]
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$@"

journals="$XDG_STATE_HOME/nolva"
# The journal of slot A of any program holds the edit that typed this
# character: its text's length field, 1, then the character in UTF-16.
journal_written() {
  local log
  for log in "$journals"/journal-*-A.log; do
    [ -f "$log" ] && LC_ALL=C grep -qaP "\\x001\\x00$1\\x00" "$log" && return 0
  done
  return 1
}
no_journal_left() { ! compgen -G "$journals/journal-*.base" >/dev/null; }

# 1. Killed with -9 after the journal's delay: the next start asks, Yes
#    (the default) puts the text back, and the close writes it.
dir="$work/killed"
document_session "$dir" 'abc'
start_app nolva "$dir"
type_at_end XY
check "the typed text reaches the journal within its delay" poll 20 journal_written Y
kill -9 "$app_pid"
check "nolva is gone after kill -9" ended
check "the file still holds the old text" same_bytes "$dir/doc.txt" 'abc'
start_app_with_box nolva "$dir"
check "the next start asks about the text left behind" windows_are 2
keys Return
check "the answer closes the question" box_answered
wmctrl -c nolva
check "nolva ends when closed" ended
check "the recovered text is written back" same_bytes "$dir/doc.txt" '\xef\xbb\xbfabcXY'
check "no journal is left after the close" no_journal_left

# 2. SIGTERM (logout, shutdown) and SIGINT (Ctrl+C): the close's
#    write-back runs, then nolva ends; the next start asks nothing.
for signal in TERM INT; do
  dir="$work/$signal"
  document_session "$dir" 'abc'
  start_app nolva "$dir"
  type_at_end XY
  kill -"$signal" "$app_pid"
  check "nolva ends on SIG$signal" ended
  check "SIG$signal writes the typed text back" same_bytes "$dir/doc.txt" '\xef\xbb\xbfabcXY'
  check "SIG$signal records the session" matches "$dir/nolva.dat" "^APG,$dir/doc.txt,3,0"
  check "SIG$signal leaves no journal" no_journal_left
done

# 3. SIGHUP while the file was changed by another program: nothing is
#    asked and the other's change stays; the typed text waits in the
#    journal, and No at the next start discards it.
dir="$work/hup"
document_session "$dir" 'abc'
start_app nolva "$dir"
type_at_end XY
printf 'theirs' >"$dir/doc.txt"
kill -HUP "$app_pid"
check "nolva ends on SIGHUP without asking" ended
check "the other program's change is kept" same_bytes "$dir/doc.txt" 'theirs'
check "the typed text is kept in the journal" journal_written Y
start_app_with_box nolva "$dir"
keys Right Return # No
check "No closes the question" box_answered
wmctrl -c nolva
check "nolva ends when closed after No" ended
check "after No the close writes the file's own text back" same_bytes "$dir/doc.txt" '\xef\xbb\xbftheirs'
check "No discards the journal" no_journal_left

# 4. The journal of a program still running is left alone by another.
first="$work/first"
second="$work/second"
document_session "$first" 'one'
document_session "$second" 'two'
start_app nolva "$first"
first_pid=$app_pid
type_at_end 1
check "the first program's journal is written" poll 20 journal_written 1
(cd "$second" && exec "$build/nolva" >"$work/second.log" 2>&1) &
app_pid=$!
pids+=("$app_pid")
# Its own window (the first program's has the same title), with the focus
# that a question would have taken.
poll 60 windows_are 1
app_window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '^nolva$' 2>/dev/null | head -n 1)
poll 20 active_is "$app_window"
check "the second program asks nothing" windows_are 1
kill -TERM "$app_pid"
check "the second program ends" ended
check "the running program's journal is still there" journal_written 1
app_pid=$first_pid
kill -TERM "$app_pid"
check "the first program ends on SIGTERM" ended
check "the first program's text is in its file" same_bytes "$first/doc.txt" '\xef\xbb\xbfone1'

# 5. A damaged journal and a foreign file under a journal's name: a clear
#    message each, moved aside, and nolva goes on.
dir="$work/damaged"
document_session "$dir" 'abc'
mkdir -p "$journals"
printf 'nolva-journal-base-1\0A\0' >"$journals/journal-1-00000000-A.base"
printf '[Desktop Entry]\n' >"$journals/journal-2-00000000-B.base"
start_app_with_box nolva "$dir"
check "a damaged journal is reported" windows_are 2
keys Return
poll 20 windows_are 2
keys Return
check "both messages answered, nolva goes on" box_answered
check "the damaged journal is moved aside" test -e "$journals/journal-1-00000000-A.base.damaged"
check "the foreign file is moved aside" test -e "$journals/journal-2-00000000-B.base.damaged"
wmctrl -c nolva
check "nolva ends when closed after the messages" ended
check "the document is untouched" same_bytes "$dir/doc.txt" '\xef\xbb\xbfabc'

finish
