#!/usr/bin/env bash
# Configures and builds build-sanitized, the one build both the sanitized
# test suites and the fuzzers run: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, libFuzzer's coverage in every library, at -O1
# with line tables only (enough for the sanitizers' reports, and quick to
# compile), assertions on. The web engine is left out: Chromium does not
# run under ASan.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-sanitized -DNOLVA_SANITIZE=ON -DNOLVA_WEB=OFF -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Sanitized -DCMAKE_CXX_FLAGS_SANITIZED="-O1 -gline-tables-only" >/dev/null
cmake --build build-sanitized --parallel "$(nproc)" >/dev/null
