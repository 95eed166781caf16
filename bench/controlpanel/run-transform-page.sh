#!/usr/bin/env bash
# The transform page's figures on a virtual display, on one core (the
# program and the display server both): time from choosing a transform in
# the list to its first painted frame, at the program's own size and at
# 1920x1080, and frames per second while the slider is dragged.
# Usage: bench/controlpanel/run-transform-page.sh BUILD_DIR [name filter]
set -euo pipefail
build=$(cd "${1:?usage: run-transform-page.sh BUILD_DIR [filter]}" && pwd)
filter=${2:-}
source "$(dirname "$0")/../one-core-display.sh"
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" \
  taskset -c 0 "$build/bin/transformpage_bench" "$filter" Olmo.mpg 2>"$work/progress.log")
