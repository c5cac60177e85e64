#!/usr/bin/env bash
# Sets up, builds and runs every test headless: the test suites, the
# end-to-end test, the suites again under the sanitizers, and the fuzzers.
# Each stage says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
stage() {
  local from=$SECONDS
  "$@"
  echo "nolva test stage '$*': $((SECONDS - from)) s (total $((SECONDS - started)) s)"
}
stage bash scripts/setup.sh
run_suites() { (cd build && ctest --output-on-failure --timeout 600 -j2 "$@"); }
stage run_suites "$@"
# The same suites under the sanitizers, then each fuzz target for a while.
stage bash scripts/build-sanitized.sh
stage bash scripts/sanitize.sh
stage bash scripts/fuzz.sh
