#!/usr/bin/env bash
# The manual page formats without a warning, and it names every option the
# program's own --help lists.
set -euo pipefail
page=$1 bin=$2
command -v man >/dev/null || { echo "man is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "man page warnings:" >&2; echo "$warnings" >&2; exit 1; }
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null)
status=0
for option in $(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$text" || { echo "the manual page does not describe $option" >&2; status=1; }
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT; do
  grep -qx "$section" <<<"$text" || { echo "the manual page has no $section section" >&2; status=1; }
done
exit $status
