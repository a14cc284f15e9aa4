#!/usr/bin/env bash
# Fails when a C++ source differs from the layout in .clang-format and lists the
# files that do. Fix them with:
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }
# One clang-format for the whole tree when it matches (the usual case); the
# files are looked at one by one only to name those that differ.
if git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror >/dev/null 2>&1; then
    echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) files match .clang-format"
    exit 0
fi
bad=()
while IFS= read -r f; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        bad+=("$f")
    fi
done < <(git ls-files '*.cpp' '*.h')
if ((${#bad[@]})); then
    printf 'Not in the layout of .clang-format:\n' >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "format: $(git ls-files '*.cpp' '*.h' | wc -l) files match .clang-format"
