#!/usr/bin/env bash
# The calendar files' type, installed with the program into a folder of its
# own and looked up as desktops look it up (GIO, the library of most file
# managers): a calendar is known by its first bytes whatever its name, a file
# that merely ends in .cal is not one, and the menu entry is offered for the
# type and opens the file given to it.
set -euo pipefail
build=$1
for tool in update-mime-database update-desktop-database gio; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/brimwell-mime.XXXXXX)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" >/dev/null
share=$work/usr/share
[ -f "$share/mime/packages/brimwell.xml" ] || { echo "the type is not installed" >&2; exit 1; }
# As a user's session would see the installed program (the entry's TryExec
# looks for it on the PATH).
export XDG_DATA_DIRS=$share:/usr/share XDG_DATA_HOME=$work/home-data XDG_CONFIG_HOME=$work/home-config
export PATH=$work/usr/bin:$PATH
update-mime-database "$share/mime"
update-desktop-database "$share/applications"

calendar() { printf '\x09\x00NumEvents\0\0\0\0\0\0\0\0\x01\x000\0\0\0\0'; }
calendar >"$work/work.cal"
calendar >"$work/Work Backup.CAL"
calendar >"$work/calendar.backup"
calendar >"$work/no-name-at-all"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n' >"$work/meeting.cal"
printf 'cal: a text file of another program\n' >"$work/notes.cal"
printf '\x08\x00NumEvent\0\0' >"$work/almost.cal"
printf '\x09\x00numevents\0\0' >"$work/lower.cal"
: >"$work/empty.cal"
head -c 512 /dev/urandom >"$work/random.cal"

type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
status=0
while read -r expect name; do
  got=$(type_of "$work/$name")
  if [ "$expect" = calendar ]; then
    [ "$got" = application/x-brimwell-calendar ] || { echo "FAIL: $name is $got, not a calendar" >&2; status=1; }
  else
    [ "$got" != application/x-brimwell-calendar ] || { echo "FAIL: $name taken for a calendar" >&2; status=1; }
  fi
  echo "$name: $got"
done <<'TABLE'
calendar work.cal
calendar Work Backup.CAL
calendar calendar.backup
calendar no-name-at-all
other meeting.cal
other notes.cal
other almost.cal
other lower.cal
other empty.cal
other random.cal
TABLE

# The menu entry is offered for the type, and hands the file to the program.
offered=$(gio mime application/x-brimwell-calendar)
grep -qx $'\tbrimwell.desktop' <<<"$(sed -n '/^Registered applications:/,/^[^\t]/p' <<<"$offered")" \
  || { echo "FAIL: brimwell.desktop is not offered for calendars:" >&2; echo "$offered" >&2; status=1; }
grep -qx 'Exec=brimwell %f' "$share/applications/brimwell.desktop" || { echo "FAIL: the entry takes no file" >&2; status=1; }
grep -qx 'MimeType=application/x-brimwell-calendar;' "$share/applications/brimwell.desktop" \
  || { echo "FAIL: the entry declares no type" >&2; status=1; }
exit $status
