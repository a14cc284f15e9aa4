#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The program gets
# a build folder of its own (build-run), so its settings never reach the test
# build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRIMWELL_TESTS=OFF -DBRIMWELL_BENCH=OFF -DBRIMWELL_SANITIZE=OFF -DBRIMWELL_WERROR=OFF
cmake --build build-run --target brimwell
exec build-run/bin/brimwell "$@"
