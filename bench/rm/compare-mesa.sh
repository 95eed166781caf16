#!/bin/sh
# The 3-D engine against Mesa's software rasterisers on the same scenes, one
# core: 20,000 small Gouraud triangles, 200 large textured triangles and the
# default meshes, at 640x480 and 1280x720. Mesa draws through OSMesa with
# llvmpipe on one thread (LP_NUM_THREADS=1) and with softpipe. Figures are
# frames per second of process CPU time (the machine is shared), and the
# ratio of ours to each of Mesa's.
#
#   bench/rm/compare-mesa.sh [build-dir] [seconds-per-figure] [repetitions]
#
# The renderers take turns, one repetition after another, and each figure is
# the median of its repetitions; "spread" is the largest distance of one
# repetition from that median, as a share of it, for ours and llvmpipe, so a
# busy machine shows. BEFORE=path/to/rm_bench adds another build of ours
# (say, of the main branch) to every turn, for before-and-after in one run.
#
# Installs Debian's OSMesa (libosmesa6-dev) when it is missing, and builds
# rm_bench and rm_mesa_bench in the build folder. The last 640x480 picture of
# each scene from each renderer is left in the build folder (rm-compare/*.ppm)
# to look at.
set -eu
BUILD=${1:-build}
SECONDS_EACH=${2:-2}
REPEAT=${3:-1}
BEFORE=${BEFORE:-}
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

# The scenes, exported once by ours for Mesa to draw, with ours' pictures.
# shellcheck disable=SC2086
"$BUILD/bin/rm_bench" --export "$OUT" --frames-seconds 0 $MESHES > /dev/null

i=1
while [ "$i" -le "$REPEAT" ]; do
    # shellcheck disable=SC2086
    taskset -c 0 "$BUILD/bin/rm_bench" --frames-seconds "$SECONDS_EACH" $MESHES >> "$OUT/ours.txt"
    if [ -n "$BEFORE" ]; then
        # shellcheck disable=SC2086
        taskset -c 0 "$BEFORE" --frames-seconds "$SECONDS_EACH" $MESHES | sed 's/^ours/before/' >> "$OUT/before.txt"
    fi
    LP_NUM_THREADS=1 GALLIUM_DRIVER=llvmpipe BENCH_SECONDS=$SECONDS_EACH \
        taskset -c 0 "$BUILD/bin/rm_mesa_bench" llvmpipe "$OUT"/*.scene >> "$OUT/llvmpipe.txt"
    GALLIUM_DRIVER=softpipe BENCH_SECONDS=$SECONDS_EACH \
        taskset -c 0 "$BUILD/bin/rm_mesa_bench" softpipe "$OUT"/*.scene >> "$OUT/softpipe.txt"
    i=$((i + 1))
done

cat "$OUT"/ours.txt "$OUT"/llvmpipe.txt "$OUT"/softpipe.txt $([ -n "$BEFORE" ] && echo "$OUT/before.txt") | awk -v before="$BEFORE" -v seconds="$SECONDS_EACH" '
    function median(who, k,    n, i, j, t, v) {
        n = count[who, k]
        for (i = 1; i <= n; i++) v[i] = fps[who, k, i]
        for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function spread(who, k,    m, i, d, worst) {
        m = median(who, k)
        for (i = 1; i <= count[who, k]; i++) { d = fps[who, k, i] / m - 1; if (d < 0) d = -d; if (d > worst) worst = d }
        return worst * 100
    }
    {
        key = $2 " " $3
        fps[$1, key, ++count[$1, key]] = $4
        if (!(key in seen)) { seen[key] = 1; order[n++] = key; tris[key] = $6 / $4 }
    }
    END {
        printf "%-24s %9s %12s %9s %9s", "scene", "ours fps", "ours tris/s", "llvmpipe", "softpipe"
        if (before != "") printf " %9s", "before"
        printf " %8s %8s", "x llvm", "x soft"
        if (before != "") printf " %8s %8s", "x before", "before x llvm"
        printf " %13s\n", "spread ours/llvm"
        for (i = 0; i < n; i++) {
            k = order[i]
            o = median("ours", k); l = median("llvmpipe", k); s = median("softpipe", k)
            printf "%-24s %9.1f %12.0f %9.1f %9.1f", k, o, o * tris[k], l, s
            if (before != "") { b = median("before", k); printf " %9.1f", b }
            printf " %8.2f %8.2f", o / l, o / s
            if (before != "") printf " %8.2f %8.2f", o / b, b / l
            printf "    %4.0f%% / %2.0f%%\n", spread("ours", k), spread("llvmpipe", k)
        }
        printf "(medians of %d repetitions, %s s each)\n", count["ours", order[0]], seconds
    }'
