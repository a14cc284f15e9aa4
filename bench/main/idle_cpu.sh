#!/usr/bin/env bash
# Whole-program figures in one run under Xvfb + icewm, brimwell beside
# `xclock -digital -update 1` (and gnome-clocks when installed):
#   - first window: from the launch to the first visible top-level window;
#   - idle: CPU time (user + system, all threads) and wake-ups (voluntary
#     context switches) over the measuring period, and resident memory;
#   - the stopwatch running: brimwell's CPU and the X server's over 30 s, as a
#     share of one core;
#   - the countdown's end error: ten 10-second countdowns on the real program,
#     from the exact end (start + time to count, both traced by the program
#     with BRIMWELL_TRACE set) to its final tick.
#   bash bench/main/idle_cpu.sh [idle seconds, default 60]
#   - beside them the toolkit's floor: bench/main/qt_floor, one Qt Widgets
#     label set once a second (idle) or every 25 ms (stopwatch), when built.
# BRIMWELL_BIN picks the program (default build/bin/brimwell of this tree).
set -euo pipefail
secs=${1:-60}
swsecs=30
countdowns=${COUNTDOWNS:-10}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BRIMWELL_BIN:-$here/build/bin/brimwell}
[ -x "$bin" ] || { echo "build the program first ($bin)"; exit 1; }
menu=${BRIMWELL_MENU_HEIGHT:-23}
floor=${QT_FLOOR_BIN:-$(dirname "$bin")/qt_floor}
[ -x "$floor" ] || floor=''

# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
vd_start --prefix brimwell-cpu || exit 1
home=$HOME
xvfb=$vd_xvfb
app='' xc='' gc='' qf=''
cleanup() {
  for p in $app $xc $gc $qf; do kill "$p" 2>/dev/null || true; done
  vd_stop
}
trap cleanup EXIT

# The countdown counts 10 seconds; pop-ups and recent files as on a first run.
mkdir -p "$home/.config/Brimwell"
printf '[CtDnTime]\n1=00:00:10\n' >"$home/.config/Brimwell/Tollbrook 2000.conf"

now_ns() { date +%s%N; }
# Milliseconds from the launch of a program until a visible window found by
# the xdotool search arguments $1 (e.g. "--pid 123" or "--name xclock").
first_window() {
  local how=$1 t0=$2
  for _ in $(seq 2000); do
    if xdotool search --onlyvisible $how >/dev/null 2>&1; then
      echo $((($(now_ns) - t0) / 1000000))
      return
    fi
    sleep 0.005
  done
  echo "none"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
t0=$(now_ns)
HOME=$home XDG_CONFIG_HOME=$home/.config BRIMWELL_TRACE=1 "$bin" >/dev/null 2>"$home/trace" & app=$!
fw_app=$(first_window "--pid $app" "$t0")
# The main window is the first one shown; its caption changes with the calendar.
win=$(xdotool search --onlyvisible --pid $app | head -n 1)
t0=$(now_ns)
xclock -digital -update 1 >/dev/null 2>&1 & xc=$!
fw_xc=$(first_window "--name ^xclock$" "$t0")
fw_qf='not built'
if [ -n "$floor" ]; then
  t0=$(now_ns)
  "$floor" >/dev/null 2>&1 & qf=$!
  fw_qf=$(first_window "--pid $qf" "$t0")
fi
fw_gc='not installed'
if command -v gnome-clocks >/dev/null; then
  t0=$(now_ns)
  HOME=$home gnome-clocks >/dev/null 2>&1 & gc=$!
  fw_gc=$(first_window "--pid $gc" "$t0")
fi
sleep 3 # let everything settle after start-up
# A message box at start-up (none expected with these settings) would skew it.
if xdotool search --onlyvisible --name '^Tollbrook 2000$' >/dev/null 2>&1; then
  echo "warning: a message box is open in brimwell"
fi

# CPU time in ns from the scheduler's own accounting (all threads), which is
# exact, unlike the 10 ms steps of utime/stime.
cpu() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
wake() { cat /proc/$1/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'; }
ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) / 1e6 }'; }

x0=$(cpu $xvfb); a0=$(cpu $app); c0=$(cpu $xc); aw0=$(wake $app); cw0=$(wake $xc)
[ -n "$gc" ] && { g0=$(cpu $gc); gw0=$(wake $gc); }
[ -n "$qf" ] && { q0=$(cpu $qf); qw0=$(wake $qf); }
sleep "$secs"
x1=$(cpu $xvfb); a1=$(cpu $app); c1=$(cpu $xc); aw1=$(wake $app); cw1=$(wake $xc)
[ -n "$gc" ] && { g1=$(cpu $gc); gw1=$(wake $gc); }
[ -n "$qf" ] && { q1=$(cpu $qf); qw1=$(wake $qf); }
a=$(ms $a0 $a1); c=$(ms $c0 $c1); x=$(ms $x0 $x1)

echo
echo "idle, measured over ${secs} s"
printf '%-28s %12s %14s %12s %14s\n' "" "first window" "idle CPU" "wake-ups" "RSS"
printf '%-28s %9s ms %11s ms %12s %11s kB\n' "brimwell" "$fw_app" "$a" $((aw1 - aw0)) "$(rss $app)"
printf '%-28s %9s ms %11s ms %12s %11s kB\n' "xclock -digital -update 1" "$fw_xc" "$c" $((cw1 - cw0)) "$(rss $xc)"
if [ -n "$gc" ]; then
  printf '%-28s %9s ms %11s ms %12s %11s kB\n' "gnome-clocks" "$fw_gc" "$(ms $g0 $g1)" $((gw1 - gw0)) "$(rss $gc)"
else
  printf '%-28s %s\n' "gnome-clocks" "not installed"
fi
if [ -n "$qf" ]; then
  printf '%-28s %9s ms %11s ms %12s %11s kB\n' "Qt Widgets floor (qt_floor)" "$fw_qf" "$(ms $q0 $q1)" $((qw1 - qw0)) "$(rss $qf)"
else
  printf '%-28s %s\n' "Qt Widgets floor (qt_floor)" "not built"
fi
printf '%-28s %27s ms\n' "Xvfb (all clients)" "$x"
awk -v a="$a" -v c="$c" 'BEGIN { if (c > 0) printf "idle CPU brimwell/xclock: %.2f\n", a / c; else print "idle CPU ratio: xclock used no CPU" }'

# The floor's idle instance goes; its stopwatch instance runs on its own below.
[ -n "$qf" ] && kill "$qf" 2>/dev/null || true

# The stopwatch: Start is 476 x 95 pixels into the client area below the menu
# bar, Stop 512 x 95.
xdotool mousemove --window "$win" 476 $((95 + menu)) click 1
sleep 1
x0=$(cpu $xvfb); a0=$(cpu $app)
sleep "$swsecs"
x1=$(cpu $xvfb); a1=$(cpu $app)
xdotool mousemove --window "$win" 512 $((95 + menu)) click 1
a=$(ms $a0 $a1); x=$(ms $x0 $x1)
echo
echo "stopwatch running, measured over ${swsecs} s (xclock still running)"
awk -v a="$a" -v x="$x" -v s="$swsecs" 'BEGIN {
  printf "brimwell %.1f ms + Xvfb %.1f ms = %.3f %% of one core (brimwell %.3f %%, Xvfb %.3f %%)\n",
         a, x, (a + x) / (s * 10), a / (s * 10), x / (s * 10) }'

# The toolkit's floor for the same work: one label set every 25 ms, measured
# the same way once brimwell's stopwatch has stopped.
if [ -n "$qf" ]; then
  "$floor" stopwatch >/dev/null 2>&1 & qf=$!
  sleep 3
  x0=$(cpu $xvfb); q0=$(cpu $qf)
  sleep "$swsecs"
  x1=$(cpu $xvfb); q1=$(cpu $qf)
  kill "$qf" 2>/dev/null || true
  q=$(ms $q0 $q1); x=$(ms $x0 $x1)
  awk -v a="$q" -v x="$x" -v s="$swsecs" 'BEGIN {
    printf "qt_floor (one label every 25 ms) %.1f ms + Xvfb %.1f ms = %.3f %% of one core\n",
           a, x, (a + x) / (s * 10) }'
fi

# The countdown: Start is 293 x 95 pixels into the client area. At the end the
# program says in a box that the first alarm has no chime; close it each time.
echo
echo "countdown end error over $countdowns countdowns of 10 s (exact end to the final tick)"
for i in $(seq "$countdowns"); do
  ends=$(grep -c 'countdown-end' "$home/trace" || true)
  xdotool mousemove --window "$win" 293 $((95 + menu)) click 1
  for _ in $(seq 300); do
    [ "$(grep -c 'countdown-end' "$home/trace" || true)" -gt "$ends" ] && break
    sleep 0.1
  done
  sleep 0.5
  for box in $(xdotool search --onlyvisible --name '^Tollbrook 2000$' 2>/dev/null); do
    xdotool key --window "$box" Return 2>/dev/null || true
  done
  sleep 0.5
done
awk '$1 == "brimwell-trace" && $2 == "countdown-start" { due = $4 + $3 * 1000 }
     $1 == "brimwell-trace" && $2 == "countdown-end" && due {
       e = ($4 - due) / 1000; n++; s += e; if (n == 1 || e > mx) mx = e; if (n == 1 || e < mn) mn = e
       printf " %.1f", e; due = 0 }
     END { if (n) printf " ms\n%d countdowns: mean %.2f ms, min %.2f ms, max %.2f ms\n", n, s / n, mn, mx;
           else print "no countdown traced (a build without BRIMWELL_TRACE?)" }' "$home/trace"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
