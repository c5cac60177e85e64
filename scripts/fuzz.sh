#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitized build for a bounded time,
# starting from the seed corpus in tests/fuzz/corpus (copied, so the
# repository's corpus is never changed). A crash fails the run and leaves
# its input in build-sanitized/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
# Seconds per target: more where the inputs are deep (journals, documents,
# the tree), less where a small grammar is covered in seconds.
# NOLVA_FUZZ_SECONDS gives every target the same time instead.
declare -A budget=(
  [FuzzDecode]=25 [FuzzSession]=20 [FuzzStrToInt]=15 [FuzzReplaceAll]=25 [FuzzEncodingLedger]=15
  [FuzzJournal]=15 [FuzzJournalTail]=45 [FuzzTextDocument]=60 [FuzzDocumentFile]=45 [FuzzLineRows]=15
)
bash scripts/build-sanitized.sh
mkdir -p build-sanitized/crashes

# One target: its budget from a copy of its corpus; a fault leaves its log.
fuzz() {
  local target=$1 corpus seconds
  corpus=$(mktemp -d)
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  seconds=${NOLVA_FUZZ_SECONDS:-${budget[$target]}}
  if ./build-sanitized/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix=build-sanitized/crashes/"$target"- "$corpus" >build-sanitized/"$target".log 2>&1; then
    echo "fuzz $target: $(grep -o 'number_of_executed_units: [0-9]*' build-sanitized/"$target".log | cut -d' ' -f2) inputs, no fault"
    rm -rf "$corpus"
  else
    rm -rf "$corpus"
    echo "fuzz $target: FAULT (see build-sanitized/$target.log)"; tail -n 30 build-sanitized/"$target".log
    return 1
  fi
}

# A target per core at a time: each keeps its whole budget.
status=0
running=0
for target in FuzzTextDocument FuzzJournalTail FuzzDocumentFile FuzzDecode FuzzReplaceAll FuzzJournal FuzzLineRows FuzzSession FuzzStrToInt FuzzEncodingLedger; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
