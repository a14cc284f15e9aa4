#!/usr/bin/env bash
# Where the idle program's resident memory goes: runs it under Xvfb + icewm with
# a fresh home, waits for it to settle, and prints /proc/PID/smaps summed by
# mapping (Qt, FluidSynth and its soundfont, the audio output, heap, anonymous).
# Then it starts the countdown (one second, the first-run default), which sounds
# the chime, and prints the table again while the chime sounds and once it has
# ended and the sound device has been given back.
#   bash bench/main/idle_memory.sh [--no-sound-server]
# By default a private PulseAudio server with a null sink runs, as on a desktop
# with sound; with --no-sound-server the program finds no sound output.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BRIMWELL_BIN:-$here/build/bin/brimwell}
[ -x "$bin" ] || { echo "build the program first ($bin)"; exit 1; }
sound=1
[ "${1:-}" = "--no-sound-server" ] && sound=0
groups="python3 $here/bench/main/smaps_groups.py"

# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
if [ "$sound" = 1 ]; then
  vd_start --sound mem_sink --prefix brimwell-mem || exit 1
else
  vd_start --no-sound --prefix brimwell-mem || exit 1
fi
work=$vd_work
"$bin" >"$work/app.log" 2>&1 &
app=$!
vd_pids+=($app)
vd_wait_for 30 xdotool search --onlyvisible --name 'Tollbrook|TempDefault' || { echo "no window"; exit 1; }
sleep 8 # start-up done, calendar read, a few ticks
echo "sound server: $([ "$sound" = 1 ] && echo "PulseAudio, null sink" || echo none)"
$groups $app "idle, nothing due" ${MEM_TOP:-0}
[ -n "${MEM_INSPECT:-}" ] && $MEM_INSPECT $app

# Start the one-second countdown: its Start button lies 293 x 95 pixels into the
# client area, below the menu bar.
win=$(xdotool search --onlyvisible --name 'Tollbrook|TempDefault' | head -n 1)
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool mousemove --window "$win" 293 $((95 + ${BRIMWELL_MENU_HEIGHT:-23})) click 1
sleep 1.8
# The countdown's end may show its message about the first alarm's chime.
$groups $app "countdown ended, chime sounding"
xdotool key --window "$win" Return >/dev/null 2>&1 || true
sleep 8
$groups $app "chime over, nothing due"
