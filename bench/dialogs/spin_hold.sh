#!/usr/bin/env bash
# Looks at the entry windows under Xvfb with icewm and measures a held spin
# button: the program's CPU time and wake-ups over one second with the button
# held, next to one idle second with the same window open. Screenshots go to
# the folder given (default: ./shots).
#   bash bench/dialogs/spin_hold.sh [shots-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bindir=${BRIMWELL_BINDIR:-$here/build/bin}
shots=${1:-shots}
mkdir -p "$shots"
# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
vd_start --dpi 96 --prefix brimwell-spin || exit 1
home=$HOME

cpu() { cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.2f", s / 1e6 }'; }
wake() { cat /proc/$1/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
shot() { xwd -root -silent | convert xwd:- "png:$shots/$1.png"; echo "screenshot $shots/$1.png"; }
# The window's own contents (on this X server a program's second window can
# read back black from the screen while its contents are there).
winshot() { xwd -id "$2" -silent | convert xwd:- "png:$shots/$1.png"; echo "screenshot $shots/$1.png"; }
# One second with the mouse button down (or up) at x y in window $2: the
# program's CPU milliseconds and wake-ups meanwhile.
second() { # pid window x y held(0/1) label
  xdotool mousemove --window "$2" "$3" "$4"
  local c0 w0 c1 w1
  [ "$5" = 1 ] && xdotool mousedown 1
  c0=$(cpu $1); w0=$(wake $1)
  sleep 1
  c1=$(cpu $1); w1=$(wake $1)
  [ "$5" = 1 ] && xdotool mouseup 1
  awk -v a="$c0" -v b="$c1" -v w=$((w1 - w0)) -v l="$6" \
    'BEGIN { printf "%-44s %7.2f ms CPU  %4d wake-ups\n", l, b - a, w }'
}

# ---- Set Countdown, opened from the main window's toolbar ----
HOME=$home XDG_CONFIG_HOME=$home/.config "$bindir/brimwell" >/dev/null 2>&1 & app=$!; vd_pids+=($app)
main=$(xdotool search --sync --onlyvisible --name 'Tollbrook|TempDefault' | head -n 1)
sleep 2
shot main
# "Set countdown time": the toolbar's third button (1275, 120 twips, 630 square),
# below the menu bar.
menu=${BRIMWELL_MENU_HEIGHT:-23}
xdotool mousemove --window "$main" $((1275 / 15 + 21)) $((120 / 15 + 21 + menu)) click 1
dlg=$(xdotool search --sync --onlyvisible --name '^Set CountDown$' | head -n 1)
sleep 1
shot set-countdown
winshot set-countdown-window "$dlg"
xdotool getwindowgeometry "$dlg"
# Not movable: a drag on its title bar leaves it where it is; Alt+F4 is refused.
pos() { xdotool getwindowgeometry "$1" | awk '/Position/ {print $2}'; }
p0=$(pos "$dlg"); x=${p0%,*}; y=${p0#*,}
xdotool mousemove $((x + 100)) $((y - 8)) mousedown 1 sleep 0.3 mousemove $((x + 140)) $((y + 30)) \
  sleep 0.3 mousemove $((x + 180)) $((y + 60)) sleep 0.3 mouseup 1
sleep 0.3
echo "title-bar drag: window at $p0 before, at $(pos "$dlg") after"
xdotool key --window "$dlg" alt+F4
sleep 0.3
xdotool search --onlyvisible --name '^Set CountDown$' >/dev/null && echo "after Alt+F4: still open"
# Seconds spin button: frame at (15, -2), button at (136, 28), 20 x 24.
second $app "$dlg" 161 31 0 "Set Countdown open, idle second"
second $app "$dlg" 161 31 1 "Set Countdown, seconds up held one second"
sleep 0.3
winshot set-countdown-after-hold "$dlg"
kill $app; wait $app 2>/dev/null || true

# ---- Set Time and Set Date, opened from a stand-in editor ----
# entry_window kind value caption: shows the window; x y of a spin button's upper half.
entry() {
  LANG=en_US.UTF-8 "$bindir/entry_window" "$1" "$2" >/dev/null 2>&1 & app=$!; vd_pids+=($app)
  dlg=$(xdotool search --sync --onlyvisible --name "^$3\$" | head -n 1)
  sleep 1
  shot "set-$1"
  winshot "set-$1-window" "$dlg"
  xdotool getwindowgeometry "$dlg"
  second $app "$dlg" "$4" "$5" 0 "$3 open, idle second"
  second $app "$dlg" "$4" "$5" 1 "$3, $6 up held one second"
  sleep 0.3
  winshot "set-$1-after-hold" "$dlg"
}
entry time "  7:30 PM" "Set Time" 99 14 minutes
kill $app; wait $app 2>/dev/null || true
entry date 3/5/2003 "Set Date" 408 10 year
# 31 April: the window waits for a day that fits the month.
xdotool mousemove --window "$dlg" 30 18 click --repeat 3 1 type 31
xdotool mousemove --window "$dlg" 150 18 click --repeat 3 1 type April
xdotool key Return
sleep 0.5
winshot set-date-waiting "$dlg"
c0=$(cpu $app); w0=$(wake $app); sleep 5; c1=$(cpu $app); w1=$(wake $app)
awk -v a="$c0" -v b="$c1" -v w=$((w1 - w0)) \
  'BEGIN { printf "%-44s %7.2f ms CPU  %4d wake-ups\n", "Set Date waiting for a valid date, 5 s", b - a, w }'
xdotool mousemove --window "$dlg" 30 18 click --repeat 3 1 type 30
sleep 0.5
winshot set-date-fixed "$dlg"
