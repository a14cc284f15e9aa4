#!/usr/bin/env bash
# How often the idle program looks at the time-zone file: runs it under Xvfb +
# icewm with a fresh home, shown and then started hidden in the notification
# area, attaches strace to it for a while, and prints the stat and open calls
# on /etc/localtime per second (each local-time reading makes one).
#   bash bench/main/tz_reads.sh [seconds, default 20]
# BRIMWELL_BIN picks the program (default build/bin/brimwell of this tree).
set -euo pipefail
secs=${1:-20}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BRIMWELL_BIN:-$here/build/bin/brimwell}
[ -x "$bin" ] || { echo "build the program first ($bin)"; exit 1; }
command -v strace >/dev/null || { echo "strace is not installed"; exit 1; }

# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
vd_start --prefix brimwell-tz || exit 1
work=$vd_work

# One run: the program started with the arguments given, left to settle, then
# traced for $secs seconds.
measure() {
  local label=$1; shift
  "$bin" "$@" >/dev/null 2>&1 &
  local app=$!
  vd_pids+=($app)
  sleep 4
  timeout "$secs" strace -f -qq -e trace=stat,newfstatat,openat,statx -p "$app" -o "$work/strace" 2>/dev/null || true
  local n
  n=$(grep -c '/etc/localtime' "$work/strace" || true)
  awk -v l="$label" -v n="$n" -v s="$secs" \
    'BEGIN { printf "%-22s %6d look-ups of /etc/localtime in %d s: %.2f a second\n", l, n, s, n / s }'
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
}

measure "shown" 
measure "hidden (--hidden)" --hidden
