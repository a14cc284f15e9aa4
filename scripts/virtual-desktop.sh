# shellcheck shell=bash
# A desktop of its own for the end-to-end tests and the whole-program
# benchmarks: Xvfb on a free display, icewm (with or without its notification
# area), and on request a private session bus, the accessibility bus and a
# PulseAudio server whose only output is a null sink. Sourced, not run:
#
#   source "$here/scripts/virtual-desktop.sh"
#   vd_start [--no-tray] [--bus] [--accessibility] [--sound SINK | --no-sound]
#            [--screen WxHxDEPTH] [--dpi N] [--prefix NAME]
#
#   --no-tray        icewm without its notification area (default: with it)
#   --bus            a session bus (without it DBUS_SESSION_BUS_ADDRESS is unset,
#                    so nothing reaches the caller's own bus)
#   --accessibility  the accessibility bus on that session bus, and Qt's bridge on
#   --sound SINK     PulseAudio with one null sink called SINK, the default sink
#   --no-sound       PULSE_SERVER names a socket that does not exist
#   --screen         the screen's size (1280x800x24 unless given)
#   --dpi            the screen's resolution in dots per inch (Xvfb's own unless given)
#   --prefix         the temporary folder's name (/tmp/NAME.XXXXXX)
#
# Afterwards: DISPLAY, HOME (an empty home in the folder), XDG_RUNTIME_DIR and,
# as asked, DBUS_SESSION_BUS_ADDRESS and PULSE_SERVER are exported; vd_work is
# the folder (its *.log files hold each server's output); vd_xvfb is the X
# server's process (for figures of the drawing it does); vd_pids lists the
# processes to end at exit, and a caller adds its own to it. At exit they end
# in the reverse order of their start (the programs before the servers they
# use) and the folder goes. A caller that sets its own EXIT trap calls vd_stop.
# Every wait is for a condition, with a time-out that names what did not come.

vd_work=''
vd_xvfb=''
vd_pids=()

# Runs the command after the first argument until it succeeds; fails after
# that many seconds.
vd_wait_for() {
  local secs=$1
  shift
  local end=$((SECONDS + secs))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}

# Whether an X selection (WM_S0, _NET_SYSTEM_TRAY_S0) has an owner on DISPLAY.
vd_selection_owned() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)) else 1)
PY
}

vd_fail() {
  echo "virtual desktop: $1" >&2
  [ -n "${2:-}" ] && [ -s "$2" ] && sed 's/^/  /' "$2" >&2
  return 1
}

vd_stop() {
  local i
  for ((i = ${#vd_pids[@]} - 1; i >= 0; i--)); do kill "${vd_pids[i]}" 2>/dev/null || true; done
  for ((i = ${#vd_pids[@]} - 1; i >= 0; i--)); do wait "${vd_pids[i]}" 2>/dev/null || true; done
  vd_pids=()
  [ -n "$vd_work" ] && rm -rf "$vd_work"
  vd_work=''
}

vd_start() {
  local tray=1 bus=0 a11y=0 sink='' nosound=0 screen=1280x800x24 prefix=brimwell-desktop dpi=()
  while (($#)); do
    case $1 in
      --no-tray) tray=0 ;;
      --bus) bus=1 ;;
      --accessibility) bus=1 a11y=1 ;;
      --sound) sink=$2; shift ;;
      --no-sound) nosound=1 ;;
      --screen) screen=$2; shift ;;
      --dpi) dpi=(-dpi "$2"); shift ;;
      --prefix) prefix=$2; shift ;;
      *) vd_fail "unknown option $1"; return 1 ;;
    esac
    shift
  done
  local tool
  for tool in Xvfb icewm xprop python3; do
    command -v "$tool" >/dev/null || { vd_fail "$tool is missing (bash scripts/install-deps.sh)"; return 1; }
  done

  vd_work=$(mktemp -d "/tmp/$prefix.XXXXXX")
  trap vd_stop EXIT
  export XDG_RUNTIME_DIR=$vd_work/run HOME=$vd_work/home
  export XDG_CONFIG_HOME=$HOME/.config
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  mkdir -p "$XDG_CONFIG_HOME"
  unset SESSION_MANAGER WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

  # The X server picks a free display and names it.
  Xvfb -displayfd 3 -screen 0 "$screen" ${dpi[@]+"${dpi[@]}"} -nolisten tcp 3>"$vd_work/display" \
    >"$vd_work/xvfb.log" 2>&1 &
  vd_xvfb=$!
  vd_pids+=("$vd_xvfb")
  vd_wait_for 30 test -s "$vd_work/display" || { vd_fail "Xvfb did not start" "$vd_work/xvfb.log"; return 1; }
  DISPLAY=:$(head -n 1 "$vd_work/display")
  export DISPLAY

  # icewm with a configuration of its own (not the machine's): the task bar
  # with or without the notification area, nothing else that draws by itself.
  export ICEWM_PRIVCFG=$vd_work/icewm
  mkdir -p "$ICEWM_PRIVCFG"
  cat >"$ICEWM_PRIVCFG/preferences" <<PREFS
ShowTaskBar=1
TaskBarEnableSystemTray=$tray
TaskBarShowClock=0
TaskBarShowMailboxStatus=0
TaskBarShowCPUStatus=0
TaskBarShowNetStatus=0
TaskBarShowMEMStatus=0
ShowWelcomeScreen=0
PREFS
  icewm >"$vd_work/icewm.log" 2>&1 &
  vd_pids+=("$!")
  # The window manager is there once it holds its selection; the notification
  # area once it holds the tray's.
  vd_wait_for 30 vd_selection_owned WM_S0 || { vd_fail "icewm did not take the screen" "$vd_work/icewm.log"; return 1; }
  if ((tray)); then
    vd_wait_for 30 vd_selection_owned _NET_SYSTEM_TRAY_S0 ||
      { vd_fail "icewm shows no notification area" "$vd_work/icewm.log"; return 1; }
  fi

  if ((bus)); then
    dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$vd_work/bus" >"$vd_work/dbus.log" 2>&1 &
    vd_pids+=("$!")
    vd_wait_for 30 test -s "$vd_work/bus" || { vd_fail "no session bus" "$vd_work/dbus.log"; return 1; }
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$vd_work/bus")
    export DBUS_SESSION_BUS_ADDRESS
  fi
  if ((a11y)); then
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$vd_work/atspi.log" 2>&1 &
    vd_pids+=("$!")
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  fi

  if [ -n "$sink" ]; then
    mkdir -p "$vd_work/pulse"
    pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$vd_work/pulse/native" \
      --load="module-null-sink sink_name=$sink rate=48000 channels=2" \
      --load="module-always-sink" >"$vd_work/pulse.log" 2>&1 &
    vd_pids+=("$!")
    export PULSE_SERVER=unix:$vd_work/pulse/native
    vd_wait_for 30 pactl info || { vd_fail "PulseAudio did not start" "$vd_work/pulse.log"; return 1; }
    pactl set-default-sink "$sink"
  elif ((nosound)); then
    export PULSE_SERVER=unix:$vd_work/no-such-server
  fi
}
