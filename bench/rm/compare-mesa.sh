#!/bin/sh
# The 3-D engine against Mesa's software rasterisers on the same scenes, one
# core: 20,000 small Gouraud triangles, 200 large textured triangles and the
# default meshes, at 640x480 and 1280x720. Mesa draws through OSMesa with
# llvmpipe on one thread (LP_NUM_THREADS=1) and with softpipe. Figures are
# frames per second of process CPU time (the machine is shared), and the
# ratio of ours to each of Mesa's.
#
#   bench/rm/compare-mesa.sh [build-dir] [seconds-per-figure]
#
# Installs Debian's OSMesa (libosmesa6-dev) when it is missing, and builds
# rm_bench and rm_mesa_bench in the build folder. The last 640x480 picture of
# each scene from each renderer is left in the build folder (rm-compare/*.ppm)
# to look at.
set -eu
BUILD=${1:-build}
SECONDS_EACH=${2:-2}
SRC=$(cd "$(dirname "$0")/../.." && pwd)

if ! pkg-config --exists osmesa; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends libosmesa6-dev
fi
cmake -S "$SRC" -B "$BUILD" -DPOMREL_BENCH=ON -DPOMREL_BENCH_MESA=ON > /dev/null
cmake --build "$BUILD" -j2 --target rm_bench rm_mesa_bench default_meshes > /dev/null

OUT="$BUILD/rm-compare"
rm -rf "$OUT"
mkdir -p "$OUT"
MESHES=""
for m in "$BUILD/bin/media/geometry/defaulta.x" "$BUILD/bin/media/geometry/defaultb.x"; do
    [ -f "$m" ] && MESHES="$MESHES $m"
done
[ -n "$MESHES" ] || echo "(the default meshes are missing from $BUILD/bin/media/geometry)"

# shellcheck disable=SC2086
taskset -c 0 "$BUILD/bin/rm_bench" --export "$OUT" --frames-seconds "$SECONDS_EACH" $MESHES > "$OUT/ours.txt"
LP_NUM_THREADS=1 GALLIUM_DRIVER=llvmpipe BENCH_SECONDS=$SECONDS_EACH \
    taskset -c 0 "$BUILD/bin/rm_mesa_bench" llvmpipe "$OUT"/*.scene > "$OUT/llvmpipe.txt"
GALLIUM_DRIVER=softpipe BENCH_SECONDS=$SECONDS_EACH \
    taskset -c 0 "$BUILD/bin/rm_mesa_bench" softpipe "$OUT"/*.scene > "$OUT/softpipe.txt"

cat "$OUT/ours.txt" "$OUT/llvmpipe.txt" "$OUT/softpipe.txt" | awk '
    { key = $2 " " $3; fps[$1, key] = $4; tris[$1, key] = $6; if (!(key in seen)) { seen[key] = 1; order[n++] = key } }
    END {
        printf "%-24s %10s %12s %10s %10s %9s %9s\n", "scene", "ours fps", "ours tris/s", "llvmpipe", "softpipe", "x llvm", "x soft"
        for (i = 0; i < n; i++) {
            k = order[i]
            printf "%-24s %10.1f %12.0f %10.1f %10.1f %9.2f %9.2f\n", k, fps["ours", k], tris["ours", k],
                   fps["llvmpipe", k], fps["softpipe", k], fps["ours", k] / fps["llvmpipe", k], fps["ours", k] / fps["softpipe", k]
        }
    }'
