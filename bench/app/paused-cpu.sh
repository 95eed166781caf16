#!/usr/bin/env bash
# CPU while paused, side by side in one run: the player (each build given),
# gst-play-1.0 and mpv, each paused on the same file for the same time.
# Usage: xvfb-run -a -s "-screen 0 1280x800x24" bench/app/paused-cpu.sh BUILD_DIR [OTHER_PROGRAM...] [-- FILE]
#   OTHER_PROGRAM: further pomrel binaries to compare (an earlier build).
#   FILE: default BUILD_DIR/test-media/h264-720p.mp4 (720p H.264).
# SECONDS_PAUSED (default 20) sets the measuring time. Needs xdotool, gst-play-1.0,
# ximagesink and mpv; they are installed when missing.
set -euo pipefail
build=$(cd "${1:?usage: paused-cpu.sh BUILD_DIR [OTHER_PROGRAM...] [-- FILE]}" && pwd)
shift
programs=("$build/bin/pomrel")
file="$build/test-media/h264-720p.mp4"
while [ $# -gt 0 ]; do
  if [ "$1" = -- ]; then file=$2; break; fi
  programs+=("$(cd "$(dirname "$1")" && pwd)/$(basename "$1")")
  shift
done
span=${SECONDS_PAUSED:-20}
for p in xdotool gstreamer1.0-plugins-base-apps gstreamer1.0-x mpv; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
# No sound device here: keep GStreamer away from the sinks that probe JACK,
# whose shared lock a killed prober leaves taken (every later probe waits).
export GST_PLUGIN_FEATURE_RANK="jackaudiosink:0,openalsink:0${GST_PLUGIN_FEATURE_RANK:+,$GST_PLUGIN_FEATURE_RANK}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)
cpu_of() { awk -v hz="$hz" '{print ($14 + $15) / hz}' "/proc/$1/stat"; }
# CPU seconds of a process over the span, reported as a share of a core.
measure() {
  local label=$1 pid=$2 c0 c1
  c0=$(cpu_of "$pid"); sleep "$span"; c1=$(cpu_of "$pid")
  awk -v l="$label" -v a="$c0" -v b="$c1" -v s="$span" \
    'BEGIN { printf "%-34s %.3f s CPU in %d s = %.3f%% of a core\n", l, b - a, s, 100 * (b - a) / s }'
}
wait_window() {
  local pid=$1 win=""
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  echo "$win"
}

echo "== $(basename "$file"), paused, ${span} s each"
for program in "${programs[@]}"; do
  mkdir -p "$work/run"
  (cd "$work/run" && exec env XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" "$program" "$file" >/dev/null 2>&1) &
  pid=$!
  win=$(wait_window "$pid")
  sleep 1.5
  # Real keys: the window gets the focus, F3 pauses.
  [ -n "$win" ] && xdotool windowfocus --sync "$win" 2>/dev/null && xdotool key F3
  sleep 1
  measure "pomrel $(dirname "$program")" "$pid"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

fifo="$work/keys"; mkfifo "$fifo"
script -qfc "gst-play-1.0 --videosink=ximagesink '$file'" /dev/null <"$fifo" >/dev/null 2>&1 &
spid=$!
exec 7>"$fifo"
sleep 2.5; printf ' ' >&7; sleep 1
gpid=$(pgrep -n -x gst-play-1.0 || true)
[ -n "$gpid" ] && measure "gst-play-1.0 (ximagesink)" "$gpid"
printf 'q' >&7; exec 7>&-
sleep 0.5; kill "$spid" 2>/dev/null || true; wait "$spid" 2>/dev/null || true

mpv --no-config --vo=x11 --ao=null --keep-open=yes --pause "$file" >/dev/null 2>&1 &
mpid=$!
wait_window "$mpid" >/dev/null
sleep 2.5
measure "mpv (x11, paused)" "$mpid"
kill "$mpid"; wait "$mpid" 2>/dev/null || true
