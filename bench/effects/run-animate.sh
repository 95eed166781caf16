#!/usr/bin/env bash
# The animation figures in one run on one core (taskset -c 0, the program
# and the display server both): the view's frames per second and longest gap
# for every 2-D transform at the program's own size, 1280x720 and 1920x1080,
# with the CPU time per frame of the program and of the display server and
# the CPU time of the transform alone in the same process; then dx_bench's
# own figures at 1280x720.
# Usage: bench/effects/run-animate.sh BUILD_DIR [seconds per animation] [name filter]
set -euo pipefail
build=$(cd "${1:?usage: run-animate.sh BUILD_DIR [seconds] [filter]}" && pwd)
seconds=${2:-1}
filter=${3:-}
source "$(dirname "$0")/../one-core-display.sh"
echo "== the view (effects_bench), one core"
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/cfg" XSERVER_PID=$xvfb \
  taskset -c 0 "$build/bin/effects_bench" "$seconds" "$filter" 2>"$work/progress.log")
echo "== bare transforms at 1280x720 (dx_bench), one core"
taskset -c 0 "$build/bin/dx_bench" --benchmark_filter="Transform/.*${filter}" --benchmark_min_time=0.2 2>/dev/null |
  grep -E "^(Transform|Memory)" || true
