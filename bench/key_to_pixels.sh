#!/usr/bin/env bash
# Key to pixels, nolva beside other editors, as a user feels it: each
# editor alone on a real X server (Xvfb, openbox) with the same file, the
# caret at its end, keys W and BackSpace in turn every 150 ms through XTEST,
# the window's pixels read back until they change (bench/keys). Run by
# hand, never in the test run:
#   bash bench/key_to_pixels.sh [RUNS] [KEYS] [EDITORS...]
# Editors: nolva kwrite featherpad mousepad (those installed). Prints, for
# each document, word wrap off and on, and editor: the median and the 95th
# percentile of every key's milliseconds over all runs, and the first
# key's after the file is read. DOCUMENTS (small big line) and WRAPS
# (false true) choose fewer cases. SEEN_BY=damage times each key to the
# first drawing the X server reports instead of reading the pixels back,
# which keeps the X server and a CPU busy while the editor draws.
# Leave the machine alone while it runs: any other work scheduled then
# (even a shell polling this one's output) lands in the 95th percentile.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bench/key_to_pixels ] || { echo "build first: bash bench/run.sh (needs libxtst-dev)"; exit 1; }
. bench/x_session.sh
runs_keys_editors "$@"
make_documents ${DOCUMENTS:-small big line}

summary() { # file of milliseconds: median, 95th percentile, timeouts
  sort -n "$1" | awk '/timeout/ { t++; next } { v[n++] = $1 }
    END { if (n) printf "median %.2f ms  p95 %.2f ms", v[int((n - 1) / 2)], v[int(n * 0.95 - 0.5)];
          if (t) printf "  %d timeouts", t; printf "\n" }'
}

for document in ${DOCUMENTS:-small big line}; do
  for wrap in ${WRAPS:-false true}; do
    for editor in "${editors[@]}"; do : >"$work/$editor.ms"; : >"$work/$editor.first"; done
    for ((run = 0; run < runs; ++run)); do
      for editor in "${editors[@]}"; do
        command -v "$editor" >/dev/null || [ "$editor" = nolva ] || continue
        if ! start_editor "$editor" "$work/$document.txt" "$wrap"; then
          echo "$editor did not settle on $document.txt within the deadline" >&2
          echo timeout >>"$work/$editor.first"
          stop_editor
          continue
        fi
        "$build/bench/key_to_pixels" "$window" "$keys" 150 ${SEEN_BY:+"$SEEN_BY"} >"$work/keys"
        head -n 1 "$work/keys" >>"$work/$editor.first"
        tail -n +2 "$work/keys" >>"$work/$editor.ms"
        stop_editor
      done
    done
    for editor in "${editors[@]}"; do
      [ -s "$work/$editor.ms" ] || continue
      printf '%-6s wrap %-5s %-10s keys: %s' "$document" "$wrap" "$editor" "$(summary "$work/$editor.ms")"
      printf '   first key: %s\n' "$(summary "$work/$editor.first")"
    done
  done
done
