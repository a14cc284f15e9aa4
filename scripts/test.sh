#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test in two lanes, each
# through its CMake preset (CMakePresets.json), and prints each lane's time:
#   fast lane: the format check, then the dev preset (configure, build with
#              warnings as errors, unit tests), so a plain mistake fails in minutes
#   full lane: the asan preset (the unit tests again under AddressSanitizer,
#              UndefinedBehaviorSanitizer and LeakSanitizer), the e2e preset (the
#              real program on a virtual desktop, and the installed files), then
#              the fuzz preset (the calendar-file fuzzer for a bounded time)
#   bash scripts/test.sh          both lanes
#   bash scripts/test.sh fast     the fast lane only
# The presets pass every option explicitly, so whatever an earlier configure
# left in a build folder's cache is overridden, and ctest fails when it finds no
# tests. A compiler launcher such as ccache is taken from the environment
# (CMAKE_CXX_COMPILER_LAUNCHER=ccache) when a build folder is first configured.
set -euo pipefail
cd "$(dirname "$0")/.."
lanes=${1:-all}
case $lanes in all | fast) ;; *) echo "usage: $0 [fast]" >&2; exit 2 ;; esac
bash scripts/install-deps.sh
jobs=$(nproc)

lane() { # lane <name> <function>
  local start=$SECONDS
  echo "=== $1 lane"
  "$2"
  echo "=== $1 lane passed in $((SECONDS - start)) s"
}

fast() {
  bash scripts/check-format.sh
  cmake --preset dev
  cmake --build --preset dev -j "$jobs"
  ctest --preset dev -j "$jobs"
}

full() {
  cmake --preset asan
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan -j "$jobs"

  cmake --preset e2e
  cmake --build --preset e2e -j "$jobs"
  ctest --preset e2e -j "$jobs"

  bash scripts/fuzz.sh
}

lane fast fast
if [ "$lanes" = all ]; then
  lane full full
fi
