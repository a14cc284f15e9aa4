#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the normal build, then
# the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then the fuzz targets for a bounded time. Every option is passed explicitly,
# so whatever an earlier configure left in a build folder's cache is
# overridden, and ctest fails when it finds no tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIMWELL_TESTS=ON -DBRIMWELL_BENCH=ON -DBRIMWELL_SANITIZE=OFF -DBRIMWELL_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DBRIMWELL_TESTS=ON -DBRIMWELL_BENCH=OFF -DBRIMWELL_SANITIZE=ON -DBRIMWELL_WERROR=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$jobs"

bash scripts/fuzz.sh
