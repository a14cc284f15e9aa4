#!/usr/bin/env bash
# End-to-end tests of the real program on a desktop of its own: Xvfb with icewm
# (notification area on, or off with BRIMWELL_E2E_TRAY=0), a private session bus
# with the accessibility bus, and a PulseAudio server whose only output is a null
# sink. The scenarios are in e2e.py; each starts the program afresh.
#   bash tests/e2e/run_e2e.sh <path to brimwell> [folder for failure screenshots] [scenario...]
# BRIMWELL_E2E_SCRIPT names another script to run in the same session
# (window_shots.py: a picture of every window); BRIMWELL_E2E_SCREEN sets the
# screen's size (WxHxDepth, 1280x800x24 unless set: larger for pictures at
# QT_SCALE_FACTOR=2).
set -euo pipefail
bin=$(realpath "$1")
shots=${2:-$PWD/e2e-shots}
shift $(( $# >= 2 ? 2 : $# ))
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # Debian's, which has the accessibility bindings

for tool in Xvfb icewm dbus-daemon /usr/libexec/at-spi-bus-launcher pulseaudio parec pactl sox xdotool import xprop; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
"$python" -c 'import pyatspi' || { echo "e2e: python3-pyatspi is missing" >&2; exit 1; }

work=$(mktemp -d /tmp/brimwell-e2e.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local secs=$1; shift
  local end=$((SECONDS + secs))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export HOME=$work/home # the session's own; each scenario has another
mkdir -p "$HOME"
unset SESSION_MANAGER WAYLAND_DISPLAY

# The X server picks a free display and names it.
Xvfb -displayfd 3 -screen 0 "${BRIMWELL_E2E_SCREEN:-1280x800x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 30 test -s "$work/display" || { echo "e2e: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")

# icewm with its notification area, or without one.
export BRIMWELL_E2E_TRAY=${BRIMWELL_E2E_TRAY:-1}
export ICEWM_PRIVCFG=$work/icewm
mkdir -p "$ICEWM_PRIVCFG"
cat >"$ICEWM_PRIVCFG/preferences" <<PREFS
ShowTaskBar=1
TaskBarEnableSystemTray=$BRIMWELL_E2E_TRAY
TaskBarShowClock=0
TaskBarShowMailboxStatus=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMEMStatus=0
ShowWelcomeScreen=0
PREFS
icewm >"$work/icewm.log" 2>&1 &
pids+=($!)
# A session bus and the accessibility bus on it.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for 30 test -s "$work/bus" || { echo "e2e: no session bus" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

# PulseAudio with a null sink whose monitor the scenarios record.
mkdir -p "$work/pulse"
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  --load="module-null-sink sink_name=e2e_sink rate=48000 channels=2" \
  --load="module-always-sink" >"$work/pulse.log" 2>&1 &
pids+=($!)
export PULSE_SERVER=unix:$work/pulse/native
wait_for 30 pactl info || { echo "e2e: PulseAudio did not start" >&2; cat "$work/pulse.log" >&2; exit 1; }
pactl set-default-sink e2e_sink

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_XCB_NO_MITSHM=1 QT_QPA_PLATFORM=xcb
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_lib" ] || { echo "e2e: libfaketime is missing" >&2; exit 1; }
export BRIMWELL_E2E_FAKETIME=$faketime_lib

mkdir -p "$shots"
"$python" "${BRIMWELL_E2E_SCRIPT:-$here/e2e.py}" --bin "$bin" --shots "$shots" --work "$work" "$@"
