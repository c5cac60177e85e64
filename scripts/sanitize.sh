#!/usr/bin/env bash
# Builds the core and ui with AddressSanitizer and UndefinedBehaviorSanitizer
# (leaks reported) in build-asan, and runs their test suites there. The web
# engine is left out of this build: Chromium does not run under ASan.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -DNOLVA_SANITIZE=ON -DNOLVA_WEB=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-asan --parallel "$(nproc)" >/dev/null
cd build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 600 -j2 -L "core|ui" -E ui_web_tests
