#!/usr/bin/env bash
# Builds the calendar reader's fuzz target with clang in build-fuzz and runs it
# for about a minute on a generated seed corpus. Fails on any crash, leak,
# timeout or memory blow-up.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j 2

corpus=build-fuzz/corpus
rm -rf "$corpus" build-fuzz/artifacts
mkdir -p "$corpus" build-fuzz/artifacts
build-fuzz/make_seeds "$corpus"

ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz_calendar_reader \
  -max_total_time="$seconds" -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=10 \
  -max_len=65536 -print_final_stats=1 \
  -artifact_prefix=build-fuzz/artifacts/ "$corpus"
