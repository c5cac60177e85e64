#!/usr/bin/env bash
# Sets up, builds and runs every test headless: the test suites, the
# end-to-end test, the suites again under the sanitizers, and the fuzzers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
(cd build && ctest --output-on-failure --timeout 600 -j2 "$@")

# The same suites under the sanitizers, then each fuzz target for a while.
bash scripts/sanitize.sh
bash scripts/fuzz.sh
