#!/usr/bin/env bash
# Installs what is missing, builds the program with the release preset and
# starts it. The program gets a build folder of its own (build-release), so its
# settings never reach the test build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build-release/bin/brimwell "$@"
