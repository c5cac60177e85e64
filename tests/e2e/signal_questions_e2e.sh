#!/usr/bin/env bash
# A signal that ends nolva (SIGTERM, SIGHUP, SIGINT: logout, shutdown,
# Ctrl+C) while it asks a question never answers the question: the
# recovery question, the close's question about a file another program
# changed, and its question about which page writes a file both hold; nor
# a dialog that is open. Nothing typed is lost. The real nolva, real keys
# and real signals.
# Usage: signal_questions_e2e.sh <build dir> [artifacts dir]
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$@"

journals="$XDG_STATE_HOME/nolva"
# The journal of a slot (its letter) holds the edit that typed this
# character: its text's length field, 1, then the character in UTF-16.
journal_written() {
  local log
  for log in "$journals"/journal-*-"$1".log; do
    [ -f "$log" ] && LC_ALL=C grep -qaP "\\x001\\x00$2\\x00" "$log" && return 0
  done
  return 1
}
# The file holds page A's text and B's is in its journal, or the other way round.
one_page_wrote() {
  { same_bytes "$1" '\xef\xbb\xbfabcXY' && journal_written B Z; } ||
    { same_bytes "$1" '\xef\xbb\xbfabcZ' && journal_written A Y; }
}

for signal in TERM HUP INT; do
  # The recovery question: the journal left behind stays, and the next
  # start asks again.
  rm -rf "$journals"
  dir="$work/recovery-$signal"
  document_session "$dir" 'abc'
  start_app nolva "$dir"
  type_at_end XY
  poll 20 journal_written A Y
  kill -9 "$app_pid"
  ended
  start_app_with_box nolva "$dir"
  kill -"$signal" "$app_pid"
  check "SIG$signal during the recovery question ends nolva" ended
  check "SIG$signal during the recovery question keeps the journal" journal_written A Y
  start_app_with_box nolva "$dir"
  check "after SIG$signal the next start asks again" windows_are 2
  keys Return
  box_answered
  # The ended program wrote the file back (with its BOM) after the journal
  # was made: the close asks before writing over it; Yes.
  wmctrl -c nolva
  poll 20 windows_are 2
  keys Left Return
  ended
  check "after SIG$signal the text left behind is taken back" same_bytes "$dir/doc.txt" '\xef\xbb\xbfabcXY'

  # The close's question about a file another program changed: that
  # file stays, and the typed text waits in the journal.
  rm -rf "$journals"
  dir="$work/overwrite-$signal"
  document_session "$dir" 'abc'
  start_app nolva "$dir"
  type_at_end XY
  poll 20 journal_written A Y
  printf 'theirs' >"$dir/doc.txt"
  wmctrl -c nolva
  poll 20 windows_are 2
  kill -"$signal" "$app_pid"
  check "SIG$signal during the overwrite question ends nolva" ended
  check "SIG$signal during the overwrite question keeps the other program's file" same_bytes "$dir/doc.txt" 'theirs'
  check "SIG$signal during the overwrite question keeps the typed text in the journal" journal_written A Y

  # The close's question about which page writes a file both pages hold,
  # both edited: one writes it, the other's text waits in its journal.
  rm -rf "$journals"
  dir="$work/shared-$signal"
  document_session "$dir" 'abc'
  printf '0,0,600,700\r\nAPG,%s/doc.txt,3,0\r\nBPG,%s/doc.txt,3,0\r\n' "$dir" "$dir" >"$dir/nolva.dat"
  start_app nolva "$dir"
  type_at_end XY
  keys ctrl+Tab
  type_at_end Z
  poll 20 journal_written A Y
  poll 20 journal_written B Z
  wmctrl -c nolva
  poll 20 windows_are 2
  kill -"$signal" "$app_pid"
  check "SIG$signal during the which-page question ends nolva" ended
  check "SIG$signal during the which-page question: one page writes the file, the other's text waits in its journal" \
    one_page_wrote "$dir/doc.txt"

  # A dialog (go to line 1) with its answer typed: it closes unanswered,
  # and the ending writes the typed text back with the caret where it was.
  rm -rf "$journals"
  dir="$work/dialog-$signal"
  document_session "$dir" 'a\r\nb\r\nc'
  start_app nolva "$dir"
  type_at_end X
  keys ctrl+g
  wait_for '^行に移動$'
  typed 1
  kill -"$signal" "$app_pid"
  check "SIG$signal during a dialog ends nolva" ended
  check "SIG$signal during a dialog writes the typed text back" same_bytes "$dir/doc.txt" '\xef\xbb\xbfa\r\nb\r\ncX'
  check "SIG$signal during a dialog leaves it unanswered: the caret stays on its line" \
    matches "$dir/nolva.dat" "^APG,$dir/doc.txt,3,2"
done

finish
