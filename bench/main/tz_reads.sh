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

work=$(mktemp -d /tmp/brimwell-tz.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
wait_for() {
  local limit=$1; shift
  local end=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

export XDG_RUNTIME_DIR=$work/run HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -m 700 "$XDG_RUNTIME_DIR"; mkdir -p "$HOME"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 30 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
icewm >/dev/null 2>&1 &
pids+=($!)
sleep 1

# One run: the program started with the arguments given, left to settle, then
# traced for $secs seconds.
measure() {
  local label=$1; shift
  "$bin" "$@" >/dev/null 2>&1 &
  local app=$!
  pids+=($app)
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
