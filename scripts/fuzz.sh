#!/usr/bin/env bash
# Builds the core with clang and runs each libFuzzer target for a bounded
# time, starting from the seed corpus in tests/fuzz/corpus (copied, so the
# repository's corpus is never changed). A crash fails the run and leaves
# its input in build-fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
# Seconds per target: more where the inputs are deep (journals, documents,
# the tree), less where a small grammar is covered in seconds.
# NOLVA_FUZZ_SECONDS gives every target the same time instead.
declare -A budget=(
  [FuzzDecode]=30 [FuzzSession]=20 [FuzzStrToInt]=15 [FuzzReplaceAll]=30 [FuzzEncodingLedger]=15
  [FuzzJournal]=20 [FuzzJournalTail]=45 [FuzzTextDocument]=60 [FuzzDocumentFile]=45
)
cmake -S . -B build-fuzz -DNOLVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" >/dev/null
mkdir -p build-fuzz/crashes
status=0
for target in FuzzDecode FuzzSession FuzzStrToInt FuzzReplaceAll FuzzEncodingLedger FuzzJournal FuzzJournalTail FuzzTextDocument FuzzDocumentFile; do
  corpus=$(mktemp -d)
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  seconds=${NOLVA_FUZZ_SECONDS:-${budget[$target]}}
  if ./build-fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix=build-fuzz/crashes/"$target"- "$corpus" >build-fuzz/"$target".log 2>&1; then
    echo "fuzz $target: $(grep -o 'number_of_executed_units: [0-9]*' build-fuzz/"$target".log | cut -d' ' -f2) inputs, no fault"
  else
    echo "fuzz $target: FAULT (see build-fuzz/$target.log)"; tail -n 30 build-fuzz/"$target".log
    status=1
  fi
  rm -rf "$corpus"
done
exit $status
