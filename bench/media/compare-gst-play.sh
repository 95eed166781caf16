#!/usr/bin/env bash
# Both sides draw with X11 in software (our widget through Qt, gst-play through
# ximagesink), so the CPU figures compare like with like.
# Measures our graph (media_bench) and gst-play-1.0 on the same files in one
# run. Usage: compare-gst-play.sh BUILD_DIR   (run under xvfb-run -a)
#
# gst-play has no way to report its first painted frame, so the first-frame
# figure is ours alone. For gst-play we measure the CPU to play each file to
# its end (user + system of the process, sampled from /proc every 50 ms until
# it exits, so the last few milliseconds may be missed) and the CPU while
# paused, pausing it through its keyboard interface (space) on a
# pseudo-terminal.
set -euo pipefail
build=${1:?usage: compare-gst-play.sh BUILD_DIR}
bench=$build/bin/media_bench
files=("$build/bin/Olmo.mpg" "$build/test-media/h264-720p.mp4")
paused_seconds=10


proc_cpu() {  # utime+stime of a live process in seconds
    awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) / hz}' "/proc/$1/stat"
}

for f in "${files[@]}"; do
    echo "== $(basename "$f")"
    "$bench" first-frame "$f" 2>/dev/null
    "$bench" play "$f" 2>/dev/null
    "$bench" paused "$f" "$paused_seconds" 2>/dev/null
    start=$(date +%s.%N)
    gst-play-1.0 --videosink=ximagesink --no-interactive -q "$f" >/dev/null 2>&1 &
    pid=$!
    last=0
    while kill -0 "$pid" 2>/dev/null; do last=$(proc_cpu "$pid" 2>/dev/null || echo "$last"); sleep 0.05; done
    wait "$pid" || true
    echo "gst-play-1.0 play $(basename "$f"): ${last} s CPU (sampled to its exit), $(echo "$(date +%s.%N) - $start" | bc) s wall"

    # Paused: start it on a pseudo-terminal, press space after 1.5 s, then
    # measure its CPU over the paused interval.
    fifo=$(mktemp -u); mkfifo "$fifo"
    script -qfc "gst-play-1.0 --videosink=ximagesink '$f'" /dev/null <"$fifo" >/dev/null 2>&1 &
    spid=$!
    exec 7>"$fifo"
    sleep 1.5
    printf ' ' >&7
    sleep 1
    gpid=$(pgrep -n -x gst-play-1.0 || true)
    if [ -n "$gpid" ]; then
        c0=$(proc_cpu "$gpid"); sleep "$paused_seconds"; c1=$(proc_cpu "$gpid")
        awk -v a="$c0" -v b="$c1" -v s="$paused_seconds" -v n="$(basename "$f")" \
            'BEGIN {printf "gst-play-1.0 paused %s: %.3f s CPU over %d s = %.2f%% of a core\n", n, b - a, s, 100 * (b - a) / s}'
        printf 'q' >&7
    else
        echo "gst-play-1.0 paused: could not find the process"
    fi
    exec 7>&-
    sleep 0.5
    kill "$spid" 2>/dev/null || true
    wait "$spid" 2>/dev/null || true
    rm -f "$fifo"
done
