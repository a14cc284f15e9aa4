#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the program and the tests need and
# is not there yet (Debian 12). Run as root.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev libxcb1-dev
  libfluidsynth-dev fluid-soundfont-gm libsndfile1-dev
  clang libclang-rt-14-dev clang-format
  fonts-dejavu-core
  xvfb xauth icewm x11-apps x11-utils xdotool
  pulseaudio pulseaudio-utils
  dbus at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0 libfaketime sox imagemagick
  desktop-file-utils appstream shared-mime-info libglib2.0-bin xdg-utils man-db lintian
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
