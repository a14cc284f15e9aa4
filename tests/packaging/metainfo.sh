#!/usr/bin/env bash
# The software-centre entry passes appstreamcli's checks (without fetching the
# pictures), and every picture it names is one of docs/screenshots.
set -euo pipefail
metainfo=$1 shots=$2
command -v appstreamcli >/dev/null || { echo "appstreamcli is missing (bash scripts/install-deps.sh)" >&2; exit 1; }
appstreamcli validate --no-net --pedantic "$metainfo"
status=0
while read -r image; do
  [ -f "$shots/$(basename "$image")" ] || { echo "no $(basename "$image") in $shots for $image" >&2; status=1; }
done < <(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
grep -q '<launchable type="desktop-id">brimwell.desktop</launchable>' "$metainfo"
exit $status
