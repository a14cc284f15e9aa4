#!/usr/bin/env bash
# Whole-process cost of the idle program under Xvfb, next to xclock in the same
# run: CPU time (user + system) over the measuring period and resident memory.
# With --stopwatch the program's stopwatch runs meanwhile (40 redraws a second).
#   bash bench/mainwindow/idle_cpu.sh [seconds] [--stopwatch]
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
  win=$(xdotool search --sync --name '^Tollbrook$' | head -n 1)
  menu=$(xdotool getwindowgeometry "$win" >/dev/null; echo "${BRIMWELL_MENU_HEIGHT:-23}")
  xdotool mousemove --window "$win" 476 $((95 + menu)) click 1
  sleep 1
fi

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
xcpu0=$(cpu $xvfb); a0=$(cpu $app); c0=$(cpu $xc)
sleep "$secs"
xcpu1=$(cpu $xvfb); a1=$(cpu $app); c1=$(cpu $xc)
ms() { echo $(( ($2 - $1) * 1000 / ticks )); }
a=$(ms $a0 $a1); c=$(ms $c0 $c1); x=$(ms $xcpu0 $xcpu1)
echo "measured over ${secs} s${stopwatch:+ with the stopwatch running}"
printf '%-28s %8s ms CPU  %8s kB RSS\n' "brimwell" "$a" "$(rss $app)"
printf '%-28s %8s ms CPU  %8s kB RSS\n' "xclock -digital -update 1" "$c" "$(rss $xc)"
printf '%-28s %8s ms CPU\n' "Xvfb (both clients)" "$x"
if [ "$c" -gt 0 ]; then
  awk -v a="$a" -v c="$c" 'BEGIN { printf "ratio brimwell/xclock: %.2f\n", a / c }'
else
  echo "ratio brimwell/xclock: xclock used no measurable CPU"
fi
awk -v a="$a" -v s="$secs" 'BEGIN { printf "brimwell share of one core: %.3f %%\n", a / (s * 10) }'
