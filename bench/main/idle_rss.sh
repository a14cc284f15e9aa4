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

# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
vd_start --bus --sound rss_sink --prefix brimwell-rss || exit 1
work=$vd_work
export TZ=UTC LANG=C.UTF-8 QT_QPA_PLATFORM=xcb

kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$2/status"; }
measure() {
  local label=$1; shift
  local n=$((${#vd_pids[@]}))
  export HOME=$work/home-$n XDG_CONFIG_HOME=$work/home-$n/.config
  mkdir -p "$HOME"
  "$@" >"$work/app-$n.log" 2>&1 &
  local pid=$!
  vd_pids+=($pid)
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
