#!/bin/sh
# Runs dx_bench (every 2-D transform at 1280x720, progress 0.5, one thread)
# and FFmpeg's xfade on its twins at the same size, and prints one table.
#
#   bench/dx/run-xfade.sh [path/to/dx_bench] [frames]
#
# xfade's cost per frame is a marginal cost: CPU seconds (user + system) of
# a run over 2N frames minus a run over N frames, divided by N, which removes
# start-up; from that the same graph without xfade (both sources generated and
# converted, one discarded) is subtracted, which removes sources and
# conversion. Sources are flat colours (the cheapest lavfi source; the
# per-pixel work of every twin does not depend on the content). Both sides
# work on 8-bit four-channel pictures (xfade on gbrap).
# Each FFmpeg figure is the least of three runs. Our figures are CPU time.
set -eu
BENCH=${1:-./bin/dx_bench}
N=${2:-100}
FFMPEG=${FFMPEG:-ffmpeg}
SIZE=1280x720
RATE=25
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cpu_seconds() {  # cpu_seconds <frames> <filtergraph>
    frames=$1
    graph=$2
    best=""
    for _ in 1 2 3; do
        /usr/bin/time -f "%U %S" -o "$TMP/t" "$FFMPEG" -hide_banner -loglevel error -nostdin \
            -threads 1 -filter_threads 1 -filter_complex_threads 1 \
            -f lavfi -i "color=c=0x3366CC:size=$SIZE:rate=$RATE" -f lavfi -i "color=c=0xCC6633:size=$SIZE:rate=$RATE" \
            -filter_complex "$graph" -frames:v "$frames" -f null - 
        t=$(awk '{print $1 + $2}' "$TMP/t")
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { if (b == "" || a < b) print a; else print b }')
    done
    echo "$best"
}

marginal_ms() {  # marginal_ms <filtergraph using D for the duration>
    g1=$(echo "$1" | sed "s/D/$(awk -v n="$N" -v r=$RATE 'BEGIN{print n/r}')/g")
    g2=$(echo "$1" | sed "s/D/$(awk -v n="$N" -v r=$RATE 'BEGIN{print 2*n/r}')/g")
    a=$(cpu_seconds "$N" "$g1")
    b=$(cpu_seconds $((2 * N)) "$g2")
    awk -v a="$a" -v b="$b" -v n="$N" 'BEGIN { printf "%.3f", (b - a) * 1000 / n }'
}

echo "Running $BENCH ..." >&2
"$BENCH" --benchmark_format=json --benchmark_min_time=0.3 > "$TMP/dx.json"

BASE=$(marginal_ms "[0]format=gbrap[a];[1]format=gbrap,nullsink;[a]null")
: > "$TMP/xfade"
for pair in fade:Crossfade wipeleft:Wipe circleopen:Circle\ Iris dissolve:Random\ Dissolve pixelize:Pixelate radial:Clock\ Wipe; do
    x=${pair%%:*}
    ours=${pair#*:}
    ms=$(marginal_ms "[0]format=gbrap[a];[1]format=gbrap[b];[a][b]xfade=transition=$x:duration=D:offset=0")
    echo "$x	$ours	$ms" >> "$TMP/xfade"
done

python3 - "$TMP/dx.json" "$TMP/xfade" "$BASE" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
ms = {}
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        continue
    t = b["cpu_time"]
    unit = b.get("time_unit", "ms")
    t = t / 1e6 if unit == "ns" else t / 1e3 if unit == "us" else t
    ms[b["name"]] = t
base = float(sys.argv[3])
mem = ms.get("MemoryPass/read2write1")
print("| transform | ms/frame | at or under 2 ms |")
print("|---|---|---|")
over = []
for name, t in ms.items():
    if not name.startswith("Transform/"):
        continue
    n = name[len("Transform/"):]
    print(f"| {n} | {t:.3f} | {'yes' if t <= 2.0 else 'NO'} |")
    if t > 2.0:
        over.append(n)
print()
print(f"xfade graph without xfade (sources + conversion): {base:.3f} ms/frame, subtracted below")
print()
print("| xfade | ours | xfade ms/frame | ours ms/frame | ratio | at least 5x |")
print("|---|---|---|---|---|---|")
for line in open(sys.argv[2]):
    x, ours, xms = line.rstrip("\n").split("\t")
    xms = float(xms) - base
    o = ms.get("Transform/" + ours)
    r = xms / o if o else float("nan")
    print(f"| {x} | {ours} | {xms:.3f} | {o:.3f} | {r:.1f}x | {'yes' if r >= 5 else 'NO'} |")
print()
cf = ms.get("Transform/Crossfade")
if mem and cf:
    print(f"crossfade {cf:.3f} ms vs memory pass (read 2, write 1) {mem:.3f} ms: {cf / mem:.2f}x "
          f"({'within' if cf <= 2 * mem else 'NOT within'} 2x)")
print(f"transforms over 2 ms: {len(over)}" + (": " + ", ".join(over) if over else ""))
PY
