#!/usr/bin/env bash
# The transform page's figures on a virtual display, on one core (the
# program and the display server both): time from choosing a transform in
# the list to its first painted frame, at the program's own size and at
# 1920x1080, and frames per second while the slider is dragged.
# Usage: bench/controlpanel/run-transform-page.sh BUILD_DIR [name filter]
set -euo pipefail
build=$(cd "${1:?usage: run-transform-page.sh BUILD_DIR [filter]}" && pwd)
filter=${2:-}
work=$(mktemp -d)
display=""
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X$n-lock" ]; then
    taskset -c 0 Xvfb ":$n" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    display=":$n"
    break
  fi
done
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
cp "$build/bin/Olmo.mpg" "$work/"
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" \
  taskset -c 0 "$build/bin/transformpage_bench" "$filter" Olmo.mpg 2>"$work/progress.log")
