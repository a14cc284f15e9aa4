#!/usr/bin/env bash
# Whole-process cost of the idle program under Xvfb, next to xclock in the same
# run: CPU time (user + system) over the measuring period and resident memory.
# With --stopwatch the program's stopwatch runs meanwhile (40 redraws a second).
#   bash bench/main/idle_cpu.sh [seconds] [--stopwatch]
set -euo pipefail
secs=${1:-60}
stopwatch=${2:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BRIMWELL_BIN:-$here/build/bin/brimwell}
[ -x "$bin" ] || { echo "build the program first ($bin)"; exit 1; }
display=:97
Xvfb $display -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xc $wm $xvfb 2>/dev/null || true; rm -rf "$home"' EXIT
sleep 1
export DISPLAY=$display
icewm >/dev/null 2>&1 & wm=$!
home=$(mktemp -d)
sleep 1
HOME=$home XDG_CONFIG_HOME=$home/.config "$bin" >/dev/null 2>&1 & app=$!
xclock -digital -update 1 >/dev/null 2>&1 & xc=$!
sleep 3 # let both settle after start-up
if [ -n "$stopwatch" ]; then
  # Click the stopwatch's Start button (its centre lies 476 x 95 pixels into
  # the window's client area, below the menu bar).
  win=$(xdotool search --sync --onlyvisible --name 'Tollbrook|TempDefault' | head -n 1)
  menu=$(xdotool getwindowgeometry "$win" >/dev/null; echo "${BRIMWELL_MENU_HEIGHT:-23}")
  xdotool mousemove --window "$win" 476 $((95 + menu)) click 1
  sleep 1
fi

# CPU time in ns from the scheduler's own accounting (all threads), which is
# exact, unlike the 10 ms steps of utime/stime.
cpu() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s }'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
wake() { cat /proc/$1/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
x0=$(cpu $xvfb); a0=$(cpu $app); c0=$(cpu $xc); aw0=$(wake $app); cw0=$(wake $xc)
sleep "$secs"
x1=$(cpu $xvfb); a1=$(cpu $app); c1=$(cpu $xc); aw1=$(wake $app); cw1=$(wake $xc)
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'; }
a=$(ms $a0 $a1); c=$(ms $c0 $c1); x=$(ms $x0 $x1)
echo "measured over ${secs} s${stopwatch:+ with the stopwatch running}"
printf '%-28s %8s ms CPU  %8s kB RSS  %6s wake-ups\n' "brimwell" "$a" "$(rss $app)" $((aw1 - aw0))
printf '%-28s %8s ms CPU  %8s kB RSS  %6s wake-ups\n' "xclock -digital -update 1" "$c" "$(rss $xc)" $((cw1 - cw0))
printf '%-28s %8s ms CPU\n' "Xvfb (both clients)" "$x"
awk -v a="$a" -v c="$c" 'BEGIN { if (c > 0) printf "ratio brimwell/xclock: %.2f\n", a / c; else print "ratio: xclock used no CPU" }'
awk -v a="$a" -v s="$secs" 'BEGIN { printf "brimwell share of one core: %.3f %%\n", a / (s * 10) }'
