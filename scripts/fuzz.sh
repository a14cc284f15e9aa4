#!/usr/bin/env bash
# Builds the calendar reader's fuzz target with clang in build-fuzz (the fuzz
# preset) and runs it for FUZZ_SECONDS (default 60) on a generated seed corpus.
# Fails on any crash, leak, timeout or memory blow-up.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz -DBRIMWELL_FUZZ_SECONDS="${FUZZ_SECONDS:-60}" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
