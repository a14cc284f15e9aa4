#!/usr/bin/env bash
# The real program's command line on a terminal without any display: help and
# version answer on standard output with status 0; an unknown option and
# calendars that cannot be opened are refused on standard error with status 2,
# before the clock starts (no instance socket, no settings, no files written).
set -uo pipefail
bin=$1
work=$(mktemp -d /tmp/brimwell-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

printf 'BEGIN:VCALENDAR\r\n' >"$work/notes.cal"
printf '\x09\x00NumEvents\0\0\0\0\0\0\0\0\x01\x000\0\0\0\0' >"$work/work.cal"

# args | expected status | stream the text goes to | a line of it (grep -F)
check() {
  local expect=$1 stream=$2 want=$3; shift 3
  local out err status
  out=$(cd "$work" && timeout 20 "$bin" "$@" 2>"$work/stderr")
  status=$?
  err=$(cat "$work/stderr")
  local text=$out other=$err
  [ "$stream" = stderr ] && text=$err other=$out
  [ "$status" = "$expect" ] || fail "brimwell $*: status $status, not $expect (stdout: $out; stderr: $err)"
  grep -qF -- "$want" <<<"$text" || fail "brimwell $*: '$want' not on $stream: $text"
  [ -z "$other" ] || fail "brimwell $*: unexpected text on the other stream: $other"
}

check 0 stdout 'Usage: brimwell [options] [calendar]' --help
check 0 stdout '--hidden' -h
check 0 stdout "brimwell $(sed -n 's/^project(brimwell VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" --version
check 2 stderr "brimwell: Unknown option 'frobnicate'." --frobnicate
check 2 stderr "brimwell: cannot open 'missing.cal': no such file" missing.cal
check 2 stderr "brimwell: cannot open 'notes.cal': not a calendar file" notes.cal
check 2 stderr "one calendar at most" work.cal work.cal
check 2 stderr "Try 'brimwell --help' for more information." --hidden --bogus work.cal

# Nothing of the clock was started by any of these.
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "the runtime folder holds $(ls -A "$XDG_RUNTIME_DIR")"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "settings were written: $(find "$XDG_CONFIG_HOME")"
[ ! -e "$XDG_DATA_HOME" ] || fail "data was written: $(find "$XDG_DATA_HOME")"

((failures == 0)) && echo "command line: all answers as expected"
exit $((failures > 0))
