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

for tool in Xvfb icewm dbus-daemon /usr/libexec/at-spi-bus-launcher pulseaudio parec pactl sox xdotool import convert xwd xprop; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
"$python" -c 'import pyatspi' || { echo "e2e: python3-pyatspi is missing" >&2; exit 1; }

# shellcheck source=scripts/virtual-desktop.sh
source "$here/../../scripts/virtual-desktop.sh"
export BRIMWELL_E2E_TRAY=${BRIMWELL_E2E_TRAY:-1}
tray=()
[ "$BRIMWELL_E2E_TRAY" = 0 ] && tray=(--no-tray)
vd_start "${tray[@]}" --accessibility --sound e2e_sink --screen "${BRIMWELL_E2E_SCREEN:-1280x800x24}" \
  --prefix brimwell-e2e || exit 1
work=$vd_work

export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8
export QT_XCB_NO_MITSHM=1 QT_QPA_PLATFORM=xcb
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_lib" ] || { echo "e2e: libfaketime is missing" >&2; exit 1; }
export BRIMWELL_E2E_FAKETIME=$faketime_lib

mkdir -p "$shots"
"$python" "${BRIMWELL_E2E_SCRIPT:-$here/e2e.py}" --bin "$bin" --shots "$shots" --work "$work" "$@"
