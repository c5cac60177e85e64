#!/usr/bin/env bash
# A close killed before one of its renames (the ledger, A, the ledger, B,
# the session file), in the real nolva: the next start reads each document
# in the encoding its bytes are in, so its close writes the same text.
# One rename per run, so that the five run side by side.
# Usage: session_killed_e2e.sh <build dir> <artifacts dir> <rename 1-5>
set -uo pipefail
source "$(dirname "$0")/lib.sh" "$@"
step=$3

dir="$work/killed-$step"
mkdir -p "$dir"
printf '\x93\xfa\x96\x7b' >"$dir/a.txt"
printf '\x93\xfa\x96\x7b' >"$dir/b.txt"
printf '0,0,600,700\r\nAPG,%s/a.txt,0,0\r\nBPG,%s/b.txt,0,0\r\n' "$dir" "$dir" >"$dir/nolva.dat"
# The program's first rename is its own lock file's, at start.
app_wrapper=(strace -f -o /dev/null -e trace=rename,renameat,renameat2
             -e "inject=rename,renameat,renameat2:signal=SIGKILL:when=$((step + 1))")
start_app nolva "$dir"
app_wrapper=()
check "nolva starts before the close that is killed" test -n "$app_window"
wmctrl -c nolva
check "the close ends" ended
killed_by_signal() { wait "$app_pid"; [ $? -eq 137 ]; } # strace dies of its program's SIGKILL
check "killed before rename $step of the close" killed_by_signal
start_app nolva "$dir"
wmctrl -c nolva
check "after the kill before rename $step, the next start ends" ended
check "after the kill before rename $step, A is whole" same_bytes "$dir/a.txt" '\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac'
check "after the kill before rename $step, B is whole" same_bytes "$dir/b.txt" '\xef\xbb\xbf\xe6\x97\xa5\xe6\x9c\xac'

finish
