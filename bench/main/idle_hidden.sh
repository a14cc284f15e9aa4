#!/usr/bin/env bash
# The idle cost of the clock hidden in the notification area and shown, in one
# run under Xvfb + icewm (whose task bar has a notification area):
#   1. brimwell started hidden (--hidden) beside `xclock -digital -update 1`;
#   2. brimwell shown beside the toolkit's floor (bench/main/qt_floor: one Qt
#      Widgets label set once a second), xclock still running.
# Each is measured over the same period: CPU time (user + system, all
# threads, from /proc/PID/task/*/schedstat) and wake-ups (voluntary context
# switches), and the resident memory at the end.
#   bash bench/main/idle_hidden.sh [seconds, default 20]
# BRIMWELL_BIN picks the program (default build/bin/brimwell of this tree).
set -euo pipefail
secs=${1:-20}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BRIMWELL_BIN:-$here/build/bin/brimwell}
[ -x "$bin" ] || { echo "build the program first ($bin)"; exit 1; }
floor=${QT_FLOOR_BIN:-$here/build/bin/qt_floor}
[ -x "$floor" ] || floor=''

# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
vd_start --prefix brimwell-hidden || exit 1
work=$vd_work

cpu() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
wake() { cat /proc/$1/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

# Measures the processes given (label=pid ...) over $secs seconds and prints a
# line for each: CPU ms, wake-ups, wake-ups a minute, RSS.
measure() {
  local title=$1; shift
  local -A c0 w0
  local item label pid
  for item in "$@"; do pid=${item#*=}; c0[$pid]=$(cpu "$pid"); w0[$pid]=$(wake "$pid"); done
  sleep "$secs"
  echo
  echo "$title, over ${secs} s"
  printf '%-30s %10s %10s %12s %10s\n' "" "CPU ms" "wake-ups" "a minute" "RSS kB"
  for item in "$@"; do
    label=${item%%=*}; pid=${item#*=}
    awk -v l="$label" -v c0="${c0[$pid]}" -v c1="$(cpu "$pid")" -v w0="${w0[$pid]}" -v w1="$(wake "$pid")" \
        -v s="$secs" -v r="$(rss "$pid")" \
      'BEGIN { printf "%-30s %10.1f %10d %12.1f %10d\n", l, (c1 - c0) / 1e6, w1 - w0, (w1 - w0) * 60 / s, r }' \
      | tee -a "$work/figures"
  done
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
xclock -digital -update 1 >/dev/null 2>&1 &
xc=$!; vd_pids+=($xc)

"$bin" --hidden >/dev/null 2>&1 &
app=$!; vd_pids+=($app)
sleep 5
# Hidden, the only window of the program on screen is its icon in the task
# bar's notification area (a few pixels high); a main window means no area.
for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$w")"
  if [ "$HEIGHT" -gt 64 ]; then
    echo "warning: a brimwell window is visible ($WIDTH x $HEIGHT: no notification area?)"
  fi
done
: >"$work/figures"
measure "1. hidden in the notification area" "brimwell-hidden=$app" "xclock-beside-hidden=$xc"

# Shown: a second start asks the running clock to show its window.
"$bin" >/dev/null 2>&1 || true
vd_wait_for 10 xdotool search --onlyvisible --pid "$app" || echo "warning: brimwell did not show its window"
qf=''
if [ -n "$floor" ]; then
  "$floor" >/dev/null 2>&1 &
  qf=$!; vd_pids+=($qf)
fi
sleep 5
if [ -n "$qf" ]; then
  measure "2. shown" "brimwell-shown=$app" "qt_floor=$qf" "xclock=$xc"
else
  measure "2. shown (qt_floor not built)" "brimwell-shown=$app" "xclock=$xc"
fi

echo
awk '{ v[$1] = $2; w[$1] = $3 }
  END {
    if (v["xclock-beside-hidden"] > 0)
      printf "hidden CPU / xclock CPU: %.2f (same period)\n", v["brimwell-hidden"] / v["xclock-beside-hidden"]
    if (v["qt_floor"] > 0) printf "shown CPU / qt_floor CPU: %.2f\n", v["brimwell-shown"] / v["qt_floor"]
  }' "$work/figures"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
