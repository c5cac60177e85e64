#!/usr/bin/env bash
# Word wrap switched with the caret at the end of a big document and a key
# typed right after, in the whole program on a real X server (Xvfb,
# openbox), all sent at once through XTEST: how long until the window's
# text first changed and until it last changed (bench/keys, wrap-then-key:
# its pixels read back below the labels and left of the scroll bar, which
# follow the rows as they are measured behind, until they stand still for
# a second and the program is idle: rows measured behind may move the text
# shown), then how long until the program is idle (counted from the keys)
# and the CPU time it took. nolva alone, as each editor has its own way to
# switch wrap.
# Run by hand, never in the test run:
#   bash bench/wrap_then_key.sh [RUNS]
# DOCUMENTS (big line) chooses the documents.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/bench/key_to_pixels ] || { echo "build first: bash bench/run.sh (needs libxtst-dev)"; exit 1; }
. bench/x_session.sh
runs=${1:-5}
make_documents ${DOCUMENTS:-big line}

text_top=200 # in the window of 700 by 700: below the line and column labels
median() { sort -n | awk '{ v[n++] = $1 } END { if (n) print v[int((n - 1) / 2)] }'; }

for document in ${DOCUMENTS:-big line}; do
  for from in false true; do
    : >"$work/shown"; : >"$work/still"; : >"$work/idle"; : >"$work/cpu"
    for ((run = 0; run < runs; ++run)); do
      start_editor nolva "$work/$document.txt" "$from" || { echo "nolva did not settle" >&2; exit 1; }
      before=$(cpu_ms "$editor_pid")
      sent=$(date +%s.%N)
      "$build/bench/key_to_pixels" "$window" wrap-then-key "$text_top" "$editor_pid" >"$work/times"
      cut -d ' ' -f 1 "$work/times" >>"$work/shown"
      cut -d ' ' -f 2 "$work/times" >>"$work/still"
      poll 120 idle "$editor_pid" 0.1
      echo "($(date +%s.%N) - $sent - 0.1) * 1000 / 1" | bc >>"$work/idle"
      echo $(($(cpu_ms "$editor_pid") - before)) >>"$work/cpu"
      stop_editor
    done
    to=$([ "$from" = true ] && echo off || echo on)
    printf '%-5s wrap switched %-3s then a key: text changed after %s ms (runs: %s), last after %s ms (runs: %s); idle after %s ms, %s ms CPU (runs: %s; %s)\n' \
      "$document" "$to" "$(median <"$work/shown")" "$(tr '\n' ' ' <"$work/shown")" \
      "$(median <"$work/still")" "$(tr '\n' ' ' <"$work/still")" \
      "$(median <"$work/idle")" "$(median <"$work/cpu")" "$(tr '\n' ' ' <"$work/idle")" "$(tr '\n' ' ' <"$work/cpu")"
  done
done
