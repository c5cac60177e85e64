#!/usr/bin/env bash
# Runs the core's and the ui's test suites under AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks reported), in build-sanitized.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-sanitized.sh
cd build-sanitized
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 600 -j2 -L "core|ui" -E ui_web_tests
