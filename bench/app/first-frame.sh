#!/usr/bin/env bash
# Whole-program figures, beside gst-play-1.0 on the same files in the same run:
#  - time from process start to the first painted picture (median of 5);
#  - CPU seconds to play the file to its end;
#  - CPU share while paused for 10 s (paused-cpu.sh beside this one compares
#    the paused figure with gst-play-1.0 and mpv over a longer time).
# Usage: xvfb-run -a bench/app/first-frame.sh BUILD_DIR
# Needs xdotool (to press F3), gst-play-1.0 (gstreamer1.0-plugins-base-apps)
# and ximagesink (gstreamer1.0-x); they are installed when missing.
set -euo pipefail
build=$(cd "${1:?usage: first-frame.sh BUILD_DIR}" && pwd)
for p in xdotool gstreamer1.0-plugins-base-apps gstreamer1.0-x; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
# No sound device here: keep GStreamer away from the sinks that probe JACK,
# whose shared lock a killed prober leaves taken (every later probe waits).
export GST_PLUGIN_FEATURE_RANK="jackaudiosink:0,openalsink:0${GST_PLUGIN_FEATURE_RANK:+,$GST_PLUGIN_FEATURE_RANK}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/pomrel" "$work/"
files=("$build/bin/Olmo.mpg" "$build/test-media/h264-720p.mp4")
hz=$(getconf CLK_TCK)
cpu_of() { awk -v hz="$hz" '{print ($14 + $15) / hz}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }

for f in "${files[@]}"; do
  name=$(basename "$f")
  echo "== $name"
  # First frame: the program reports the wall-clock moment it painted it.
  times=()
  for _ in 1 2 3 4 5; do
    start=$(now_ms)
    (cd "$work" && POMREL_REPORT_FIRST_FRAME=1 XDG_CONFIG_HOME="$work/cfg" timeout 20 ./pomrel "$f" \
      2>"$work/log" >/dev/null) &
    pid=$!
    for _ in $(seq 200); do grep -a -q "first frame painted" "$work/log" 2>/dev/null && break; sleep 0.05; done
    painted=$(grep -a -o "painted at [0-9]*" "$work/log" | grep -o '[0-9]*$' || echo "")
    kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
    [ -n "$painted" ] && times+=($((painted - start)))
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (${#times[@]} + 1) / 2 ))p")
  echo "pomrel first frame: median ${median} ms (runs: ${sorted})"

  # CPU to play to the end: a control file ends the program with the medium.
  printf '[control]\nautoexit=true\n' > "$work/auto.ini"
  TIMEFORMAT="%U %S %R"
  t=$( { time (cd "$work" && XDG_CONFIG_HOME="$work/cfg" ./pomrel "$f" /c auto.ini >/dev/null 2>&1); } 2>&1 )
  echo "pomrel play to end: $(echo "$t" | awk '{printf "%.2f s CPU (user %s, sys %s), %s s wall", $1 + $2, $1, $2, $3}')"
  t=$( { time (gst-play-1.0 --videosink=ximagesink --no-interactive -q "$f" >/dev/null 2>&1); } 2>&1 )
  echo "gst-play-1.0 play to end: $(echo "$t" | awk '{printf "%.2f s CPU (user %s, sys %s), %s s wall", $1 + $2, $1, $2, $3}')"

  # Paused: F3 on the window after the picture is up, then 10 s of CPU.
  (cd "$work" && exec env XDG_CONFIG_HOME="$work/cfg" ./pomrel "$f" >/dev/null 2>&1) &
  pid=$!
  sleep 2
  win=$(xdotool search --pid "$pid" --name "Pomrel Player XP" 2>/dev/null | head -1 || true)
  [ -n "$win" ] && xdotool key --window "$win" F3
  sleep 1
  c0=$(cpu_of "$pid"); sleep 10; c1=$(cpu_of "$pid")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v a="$c0" -v b="$c1" 'BEGIN { printf "pomrel paused: %.3f s CPU in 10 s = %.2f%% of a core\n", b - a, 10 * (b - a) }'

  fifo=$(mktemp -u); mkfifo "$fifo"
  script -qfc "gst-play-1.0 --videosink=ximagesink '$f'" /dev/null <"$fifo" >/dev/null 2>&1 &
  spid=$!
  exec 7>"$fifo"
  sleep 2; printf ' ' >&7; sleep 1
  gpid=$(pgrep -n -x gst-play-1.0 || true)
  if [ -n "$gpid" ]; then
    c0=$(cpu_of "$gpid"); sleep 10; c1=$(cpu_of "$gpid")
    awk -v a="$c0" -v b="$c1" 'BEGIN { printf "gst-play-1.0 paused: %.3f s CPU in 10 s = %.2f%% of a core\n", b - a, 10 * (b - a) }'
    printf 'q' >&7
  fi
  exec 7>&-
  sleep 0.5; kill "$spid" 2>/dev/null || true; wait "$spid" 2>/dev/null || true
  rm -f "$fifo"
done
