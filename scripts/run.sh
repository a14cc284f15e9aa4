#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIMWELL_TESTS=OFF -DBRIMWELL_BENCH=OFF
cmake --build build
exec build/bin/brimwell "$@"
