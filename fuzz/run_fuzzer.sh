#!/usr/bin/env bash
# Runs the calendar reader's fuzz target for a bounded time on a fresh seed
# corpus. Fails on any crash, leak, time-out or memory blow-up; what made it
# fail is kept in <work folder>/artifacts.
#   bash fuzz/run_fuzzer.sh <fuzz target> <seed maker> <work folder> <seconds>
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
corpus=$work/corpus
rm -rf "$corpus" "$work/artifacts"
mkdir -p "$corpus" "$work/artifacts"
"$seeds" "$corpus"
ASAN_OPTIONS=detect_leaks=1 "$fuzzer" \
  -max_total_time="$seconds" -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=10 \
  -max_len=65536 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$corpus"
