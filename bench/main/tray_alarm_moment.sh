#!/usr/bin/env bash
# When an alarm sounds from the notification area: the program is started
# hidden (--hidden) under Xvfb + icewm with a calendar whose alarm is due at
# 07:30, its wall clock set by libfaketime to 07:29:50 (and a fraction of a
# second that changes from run to run); with BRIMWELL_TRACE set it traces how
# many milliseconds into the wall-clock minute the tick that found the alarm
# due read the clock, and when the alarm was made known (after the scan has
# saved the time scanned up to). Ten runs; prints each and the worst.
#   bash bench/main/tray_alarm_moment.sh [runs, default 10]
# BRIMWELL_BIN picks the program (default build/bin/brimwell of this tree).
set -euo pipefail
runs=${1:-10}
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${BRIMWELL_BIN:-$here/build/bin/brimwell}
[ -x "$bin" ] || { echo "build the program first ($bin)"; exit 1; }
faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$faketime_lib" ] || { echo "libfaketime is not installed"; exit 1; }

# shellcheck source=scripts/virtual-desktop.sh
source "$here/scripts/virtual-desktop.sh"
vd_start --prefix brimwell-moment || exit 1
work=$vd_work
mkdir -p "$HOME/.config/Brimwell"

# A calendar with one alarm at 07:30 (the program's file format: the count
# row, then kind, date, message, enabled, chime; 16-bit lengths, little-endian).
python3 - "$work/home/alarm.cal" <<'PY'
import struct, sys
rows = [("NumEvents", 46091.5, "1", 0, ""), ("Alarm", 450 / 1440.0, "Wake up", -1, "")]
out = bytearray()
for kind, when, message, enabled, chime in rows:
    for text, after in ((kind, struct.pack("<d", when)), (message, struct.pack("<h", enabled)), (chime, b"")):
        b = text.encode("cp1252")
        out += struct.pack("<H", len(b)) + b + after
open(sys.argv[1], "wb").write(bytes(out))
PY
printf '[PopUpAlarms]\n1=0\n\n[RecentFiles]\nNumber=1\n1=%s\n' "$work/home/alarm.cal" \
  >"$HOME/.config/Brimwell/Tollbrook 2000.conf"

echo "alarm at 07:30 from the notification area, $runs runs: ms into the minute when made known"
for i in $(seq "$runs"); do
  frac=$(( (i * 137) % 1000 ))
  BRIMWELL_TRACE=1 LD_PRELOAD=$faketime_lib FAKETIME="@2026-03-10 07:29:50.$(printf '%03d' $frac)" \
    FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_DONT_RESET=1 "$bin" --hidden >/dev/null 2>"$work/trace.$i" &
  app=$!
  vd_pids+=($app)
  for _ in $(seq 300); do
    grep -q 'event-made-known' "$work/trace.$i" && break
    sleep 0.1
  done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  awk -v i="$i" '$2 == "alarm-due-tick-ms-into-minute" { tick = $3 }
    $2 == "event-made-known-ms-into-minute" { printf "run %2d: tick %d ms, made known %d ms\n", i, tick, $3; found = 1 }
    END { if (!found) printf "run %2d: not made known within 30 s\n", i }' "$work/trace.$i"
done | tee "$work/all"
awk '/made known/ { t = $4 + 0; k = $8 + 0; if (n == 0 || t > mt) mt = t; if (n == 0 || k > mk) mk = k; n++ }
  END { if (n) printf "worst of %d: the tick %d ms after the minute, made known %d ms after it\n", n, mt, mk }' "$work/all"
