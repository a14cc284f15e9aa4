#!/usr/bin/env bash
# The Debian package: made by cpack from the build, it holds the program with
# its menu entry, calendar type, software-centre entry and manual page, and
# lintian finds no error in it. Warnings are printed (and kept in the log).
set -euo pipefail
build=$1
command -v lintian >/dev/null || { echo "lintian is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
work=$(mktemp -d /tmp/brimwell-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/brimwell_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
status=0
for f in ./usr/bin/brimwell ./usr/share/applications/brimwell.desktop ./usr/share/mime/packages/brimwell.xml \
         ./usr/share/metainfo/org.brimwell.brimwell.metainfo.xml ./usr/share/man/man1/brimwell.1.gz \
         ./usr/share/doc/brimwell/copyright ./usr/share/doc/brimwell/changelog.gz \
         ./usr/share/brimwell/AlmPicol.mid ./usr/share/brimwell/Brimwell.html; do
  grep -qxF -- "$f" <<<"$contents" || { echo "FAIL: $f is not in the package" >&2; status=1; }
done
echo "lintian $(lintian --version | awk '{print $2}') on $(basename "$deb"):"
lintian --fail-on error --tag-display-limit 0 "$deb" || status=1
exit $status
