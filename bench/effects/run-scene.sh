#!/usr/bin/env bash
# The 3-D figures in one run on one core (taskset -c 0): the view's Render3D
# for an unchanged and a changed transform and the frames per second while
# the mouse drags (scene_bench, with its display server on the same core),
# then the same default mesh drawn by the engine alone (rm_bench) and by
# Mesa's llvmpipe on one thread through OSMesa (rm_mesa_bench) at 640x480
# and 1280x720, and the ratios.
# Usage: bench/effects/run-scene.sh BUILD_DIR [seconds per figure]
# Needs a build configured with -DPOMREL_BENCH=ON -DPOMREL_BENCH_MESA=ON
# (OSMesa: libosmesa6-dev) and the targets scene_bench rm_bench rm_mesa_bench.
set -euo pipefail
build=$(cd "${1:?usage: run-scene.sh BUILD_DIR [seconds]}" && pwd)
seconds=${2:-2}
source "$(dirname "$0")/../one-core-display.sh"
mesh="$build/bin/media/geometry/defaulta.x"

echo "== the view (scene_bench), one core with its display server"
(cd "$work" && DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/cfg" XSERVER_PID=$xvfb \
  taskset -c 0 "$build/bin/scene_bench" "$seconds" 2>"$work/progress.log") | tee "$work/view.txt"

echo "== the same mesh, engine alone (rm_bench) and Mesa llvmpipe (rm_mesa_bench), one core"
mkdir -p "$work/scenes"
"$build/bin/rm_bench" --export "$work/scenes" --frames-seconds 0 "$mesh" > /dev/null
taskset -c 0 "$build/bin/rm_bench" --frames-seconds "$seconds" --scene defaulta.x "$mesh" | tee "$work/engine.txt"
LP_NUM_THREADS=1 GALLIUM_DRIVER=llvmpipe BENCH_SECONDS=$seconds \
  taskset -c 0 "$build/bin/rm_mesa_bench" llvmpipe "$work"/scenes/defaulta.x.scene | tee "$work/mesa.txt"

echo "== ratios at the same size: Mesa's ms per frame / ours (above 1: ours is faster)"
awk '
  FILENAME ~ /view/ && $1 ~ /^[0-9]+x[0-9]+$/ { view[$1] = $2; drag[$1] = $4 }
  FILENAME ~ /engine/ { engine[$3] = 1000 / $4 }
  FILENAME ~ /mesa/ { mesa[$3] = 1000 / $4 }
  END {
    for (s in mesa) printf "%-10s Mesa %.3f ms, engine %.3f ms (x%.2f), view Render3D unchanged %.3f ms (x%.2f), drag %.1f fps\n",
      s, mesa[s], engine[s], mesa[s] / engine[s], view[s], mesa[s] / view[s], drag[s]
  }' "$work/view.txt" "$work/engine.txt" "$work/mesa.txt"
