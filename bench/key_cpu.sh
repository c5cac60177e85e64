#!/usr/bin/env bash
# The CPU time a key costs the whole program, nolva beside other editors:
# each editor alone on a real X server (Xvfb, openbox) with the same file,
# the caret at its end, word wrap off and on. The first key after the read
# alone, until the program is idle, and what the program takes in the 3 s
# after it (nolva's journal writes the whole text once the typing pauses:
# that is the first key's too, only later); then keys W and BackSpace in turn every
# 150 ms, their CPU time less what the program takes idle for as long (its
# caret's blinking), over the number of keys. Run by hand, never in the
# test run:
#   bash bench/key_cpu.sh [RUNS] [KEYS] [EDITORS...]
# Editors: nolva kwrite featherpad mousepad (those installed). DOCUMENTS
# (small big line) and WRAPS (false true) choose the cases; big alone by
# default.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/x_session.sh
runs_keys_editors "$@"
make_documents ${DOCUMENTS:-big}

sequence=()
for ((i = 0; i < keys; ++i)); do
  if ((i % 2)); then sequence+=(BackSpace); else sequence+=(W); fi
done

# The program's CPU µs over what `command` sets off, until the program is
# idle again, less `idle_us`.
cpu_of() { # idle_us, command...
  local idle_us=$1 before; shift
  before=$(cpu_us "$editor_pid")
  "$@"
  poll 60 idle "$editor_pid" 0.3
  echo $(($(cpu_us "$editor_pid") - before - idle_us))
}
send_keys() { xdotool key --delay 150 "${sequence[@]}"; }
wait_as_long() { sleep "$(echo "$keys * 0.15" | bc)"; }

median() { sort -n | awk '{ v[n++] = $1 } END { if (n) print v[int((n - 1) / 2)] }'; }

for document in ${DOCUMENTS:-big}; do
  for wrap in ${WRAPS:-false true}; do
    for editor in "${editors[@]}"; do : >"$work/$editor.first"; : >"$work/$editor.later"; : >"$work/$editor.keys"; done
    for ((run = 0; run < runs; ++run)); do
      for editor in "${editors[@]}"; do
        command -v "$editor" >/dev/null || [ "$editor" = nolva ] || continue
        if ! start_editor "$editor" "$work/$document.txt" "$wrap"; then
          echo "$editor did not settle on $document.txt within the deadline" >&2
          stop_editor
          continue
        fi
        echo "scale=2; $(cpu_of 0 xdotool key W) / 1000" | bc >>"$work/$editor.first"
        echo "scale=2; $(cpu_of 0 sleep 3) / 1000" | bc >>"$work/$editor.later"
        idle_us=$(cpu_of 0 wait_as_long)
        echo "scale=2; $(cpu_of "$idle_us" send_keys) / 1000 / $keys" | bc >>"$work/$editor.keys"
        stop_editor
      done
    done
    for editor in "${editors[@]}"; do
      [ -s "$work/$editor.keys" ] || continue
      printf '%-6s wrap %-5s %-10s a key: %s ms CPU (runs: %s)   first key: %s ms (runs: %s), 3 s after it: %s ms (runs: %s)\n' \
        "$document" "$wrap" "$editor" \
        "$(median <"$work/$editor.keys")" "$(tr '\n' ' ' <"$work/$editor.keys")" \
        "$(median <"$work/$editor.first")" "$(tr '\n' ' ' <"$work/$editor.first")" \
        "$(median <"$work/$editor.later")" "$(tr '\n' ' ' <"$work/$editor.later")"
    done
  done
done
