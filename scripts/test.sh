#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, each build through its
# CMake preset (CMakePresets.json): the dev preset (build with warnings as
# errors, unit tests), the asan preset (the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer), the e2e preset (the real
# program on a virtual desktop, and the installed files), then the fuzz preset
# (the calendar-file fuzzer for a bounded time). The presets pass every option
# explicitly, so whatever an earlier configure left in a build folder's cache is
# overridden, and ctest fails when it finds no tests. A compiler launcher such
# as ccache is taken from the environment (CMAKE_CXX_COMPILER_LAUNCHER=ccache)
# when a build folder is first configured.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset dev
cmake --build --preset dev -j "$jobs"
ctest --preset dev -j "$jobs"

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

cmake --preset e2e
cmake --build --preset e2e -j "$jobs"
ctest --preset e2e -j "$jobs"

bash scripts/fuzz.sh
