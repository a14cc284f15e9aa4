#!/usr/bin/env bash
# Idle resident memory on a desktop of its own: Xvfb + icewm with its
# notification area, a session bus, and a PulseAudio server with a null sink.
# Each program named runs alone with a fresh home, nothing due; after the
# settling time its VmRSS (with the anonymous and file-backed parts) is printed,
# and which of the heavier libraries it has mapped. The one-label Qt Widgets
# clock (qt_floor) runs the same way as the floor.
#   bash bench/main/idle_rss.sh [seconds, default 20] [program ...]
# Without programs it measures build/bin/brimwell of this tree and qt_floor.
set -euo pipefail
secs=${1:-20}
shift || true
here=$(cd "$(dirname "$0")/../.." && pwd)
progs=("$@")
[ ${#progs[@]} -gt 0 ] || progs=("$here/build/bin/brimwell")
floor=${QT_FLOOR_BIN:-$here/build/bin/qt_floor}

work=$(mktemp -d /tmp/brimwell-rss.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
wait_for() {
  local s=$1; shift
  local end=$((SECONDS + s))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
wait_for 30 test -s "$work/display" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
export ICEWM_PRIVCFG=$work/icewm
mkdir -p "$ICEWM_PRIVCFG"
printf 'TaskBarEnableSystemTray=1\nShowWelcomeScreen=0\n' >"$ICEWM_PRIVCFG/preferences"
icewm >/dev/null 2>&1 &
pids+=($!)
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
pids+=($!)
wait_for 30 test -s "$work/bus" || { echo "no session bus"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
mkdir -p "$work/pulse"
pulseaudio --daemonize=no --exit-idle-time=-1 -n \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  --load="module-null-sink sink_name=rss_sink" >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$work/pulse/native
wait_for 30 pactl info || { echo "PulseAudio did not start"; exit 1; }
export TZ=UTC LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
sleep 1

kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$2/status"; }
measure() {
  local label=$1; shift
  local n=$((${#pids[@]}))
  export HOME=$work/home-$n XDG_CONFIG_HOME=$work/home-$n/.config
  mkdir -p "$HOME"
  "$@" >"$work/app-$n.log" 2>&1 &
  local pid=$!
  pids+=($pid)
  sleep "$secs"
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$label: ended early"; cat "$work/app-$n.log"; return
  fi
  local libs
  libs=$(grep -oE 'libQt6(Network|Multimedia)|libpulse\.so|libfluidsynth|libsndfile|brimwell_audio' "/proc/$pid/maps" \
    | sort -u | tr '\n' ' ' || true)
  printf '%-40s VmRSS %6d kB (anon %6d, file %6d)  mapped: %s\n' "$label" "$(kb VmRSS "$pid")" \
    "$(kb RssAnon "$pid")" "$(kb RssFile "$pid")" "${libs:-none of them}"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

echo "idle RSS after $secs s (Xvfb + icewm with its tray, session bus, PulseAudio null sink)"
for p in "${progs[@]}"; do
  measure "$p" "$p"
done
[ -x "$floor" ] && measure "qt_floor" "$floor"
exit 0
