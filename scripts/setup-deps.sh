#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and be tested,
# when any is missing. Safe to run again; needs root (or sudo).
set -euo pipefail

packages=(
  # build
  g++ make cmake pkgconf qt6-base-dev libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  libpng-dev libgtest-dev libgmock-dev libbenchmark-dev libxcb1-dev
  # build: the icon's PNG sizes are drawn from its SVG; the installed entry
  # is announced to the desktop
  librsvg2-bin desktop-file-utils
  # key state read from the display server while the loop is not pumped;
  # video pictures put on the window from shared memory
  libxcb1-dev libxcb-xinput-dev libxcb-shm0-dev
  # run: every codec GStreamer offers, fonts for the welcome screen
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-tools fonts-dejavu-core
  # the sans face that stands in for the dialogs' template font
  fonts-dejavu-extra
  # tests: a virtual display and screenshots; a window manager and real input
  xvfb xauth x11-utils imagemagick xclip openbox xdotool python3-xlib
  # tests and benchmarks of the .x reader: a reference reader of other tools' files
  assimp-utils libassimp-dev
  # tests: a private session bus and real clients of the media player
  # interface; the desktop's view of the installed entry
  dbus dbus-bin playerctl xdg-utils libglib2.0-bin
  # benchmarks: the reference encoders
  ffmpeg time
  # printed pages read back
  poppler-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
