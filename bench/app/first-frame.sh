#!/usr/bin/env bash
# Whole-program figures beside gst-play-1.0 (ximagesink) and mpv (x11 output)
# on the same files in the same run:
#  - time from process start to the first picture on the screen (median),
#    and the CPU each program had used by then, for Olmo.mpg and a 720p clip,
#    with our own start-up breakdown;
#  - CPU seconds to play a 10 s 720p and a 10 s 1080p clip to the end, with
#    the window at the video's own size and at the default size;
#  - CPU share while paused for 10 s (ours and gst-play-1.0; paused-cpu.sh
#    beside this one compares the paused figure with gst-play-1.0 and mpv over
#    a longer time).
# The first picture is timed from the same clock for all three: the moment
# each program says it put the picture on the screen (our report line,
# ximagesink's first XShmPutImage, mpv's "first video frame ... shown").
# Usage: xvfb-run -a -s "-screen 0 1920x1200x24" bench/app/first-frame.sh BUILD_DIR [OTHER_PROGRAM]
# OTHER_PROGRAM (an older build of ours) joins the first-picture and CPU runs.
# PARTS chooses the figures (default "first cpu paused"), e.g. PARTS=cpu;
# RUNS the number of first-picture rounds (default 5), CPU_RUNS that of the
# CPU rounds (default 3).
# Needs xdotool (to press F3), gst-play-1.0 (gstreamer1.0-plugins-base-apps),
# ximagesink (gstreamer1.0-x), mpv and ffmpeg; they are installed when missing.
set -euo pipefail
# A desktop session has a session bus; without one the toolkit's
# accessibility bridge tries to start a bus of its own (dbus-launch) at the
# first window. All players run under the same private bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
parts=" ${PARTS:-first cpu paused} "
wants() { [[ $parts == *" $1 "* ]]; }
build=$(cd "${1:?usage: first-frame.sh BUILD_DIR [OTHER_PROGRAM]}" && pwd)
other=${2:+$(realpath "$2")}
for p in xdotool gstreamer1.0-plugins-base-apps gstreamer1.0-x mpv ffmpeg; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
# No sound device here: keep GStreamer away from the sinks that probe JACK,
# whose shared lock a killed prober leaves taken (every later probe waits).
export GST_PLUGIN_FEATURE_RANK="jackaudiosink:0,openalsink:0${GST_PLUGIN_FEATURE_RANK:+,$GST_PLUGIN_FEATURE_RANK}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/bin/pomrel" "$work/"
hz=$(getconf CLK_TCK)
cpu_of() { awk -v hz="$hz" '{print ($14 + $15) / hz}' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# Clips of our own for the CPU figures: moving pictures and sound, the usual
# H.264 4:2:0 and AAC in MP4.
for size in 1280x720 1920x1080; do
  ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=30:duration=10" -f lavfi -i "sine=frequency=440:duration=10" \
    -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p -c:a aac -shortest "$work/clip-${size#*x}p.mp4"
done
files=("$build/bin/Olmo.mpg" "$work/clip-720p.mp4")
cpu_files=("$work/clip-720p.mp4" "$work/clip-1080p.mp4")

# first_picture MARKER COMMAND...: milliseconds from launch to the first output
# line holding MARKER and the CPU milliseconds the program had used by then
# (user and system, all its threads), or nothing after 20 s.
first_picture() {
  local marker=$1 start pid line at="" cpu="?" program
  shift
  rm -f "$work/fifo"; mkfifo "$work/fifo"
  start=$(now_ms)
  (cd "$work" && exec timeout 20 "$@" >"$work/fifo" 2>&1) &
  pid=$!
  while IFS= read -r line; do
    echo "$line" >>"$work/first.log"
    case "$line" in *"$marker"*)
      at=$(now_ms)
      # The program runs under timeout, as its only child.
      program=$(pgrep -P "$pid" | head -1)
      [ -n "$program" ] && cpu=$(awk -v hz="$hz" '{printf "%d", ($14 + $15) * 1000 / hz}' "/proc/$program/stat" 2>/dev/null || echo "?")
      break ;;
    esac
  done <"$work/fifo"
  kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
  # The X server goes on tidying up after a client for a few hundred
  # milliseconds, and whoever starts then starts slower; let it finish.
  sleep 1
  [ -n "$at" ] && echo "$((at - start)) $cpu"
}

# cpu_seconds COMMAND...: user + system seconds of a whole run.
cpu_seconds() {
  local t
  TIMEFORMAT="%U %S"
  t=$( { time (cd "$work" && "$@" >/dev/null 2>&1); } 2>&1 | tail -1)
  echo "$t" | awk '{printf "%.2f", $1 + $2}'
}

runs=${RUNS:-5}
wants first && echo "== first picture (ms from launch, median of $runs; and the CPU ms used by then)"
# The players take turns within each round, so that a change in the load
# of a shared machine falls on all of them alike.
wants first && for f in "${files[@]}"; do
  name=$(basename "$f")
  players=(pomrel ${other:+other} gst-play-1.0 mpv)
  declare -A times=() cpus=()
  for _ in $(seq "$runs"); do
    for player in "${players[@]}"; do
      : >"$work/first.log"
      case $player in
        pomrel) t=$(POMREL_REPORT_FIRST_FRAME=1 XDG_CONFIG_HOME="$work/cfg" first_picture "first frame painted" ./pomrel "$f") ;;
        other) t=$(POMREL_REPORT_FIRST_FRAME=1 XDG_CONFIG_HOME="$work/cfg" first_picture "first frame painted" "$other" "$f") ;;
        gst-play-1.0) t=$(GST_DEBUG=ximagesink:7 GST_DEBUG_NO_COLOR=1 first_picture "XShmPutImage" \
                          gst-play-1.0 --videosink=ximagesink --no-interactive "$f") ;;
        mpv) t=$(first_picture "first video frame after restart shown" mpv --no-config --vo=x11 -v "$f") ;;
      esac
      if [ -n "$t" ]; then
        times[$player]+="${t% *} "
        cpus[$player]+="${t#* } "
      fi
      cp "$work/first.log" "$work/first-$player.log"
    done
  done
  for player in "${players[@]}"; do
    read -r -a list <<<"${times[$player]:-}"
    if [ "${#list[@]}" -gt 0 ]; then
      read -r -a used <<<"${cpus[$player]}"
      echo "$name $player: median $(median "${list[@]}") ms (runs: $(printf '%s\n' "${list[@]}" | sort -n | tr '\n' ' '))"
      echo "  CPU by then: median $(median "${used[@]}") ms (runs: $(printf '%s\n' "${used[@]}" | sort -n | tr '\n' ' '))"
    else
      echo "$name $player: no picture seen"
    fi
    if [ "$player" = pomrel ] || [ "$player" = other ]; then
      echo "  last run, ms since the process started: $(grep -a -o 'startup .* at [0-9]* ms' "$work/first-$player.log" |
        sed 's/^startup //' | tr '\n' ';' | sed 's/;$//; s/;/; /g')"
    fi
  done
  unset times cpus
done

cpu_runs=${CPU_RUNS:-3}
wants cpu && echo "== CPU seconds to play to the end (median of $cpu_runs; the players take turns)"
printf '[control]\nautoexit=true\n' > "$work/default.ini"
printf '[control]\nautoexit=true\nfixed=false\n' > "$work/own.ini"
# Ours at the video's own size and in the default window; gst-play-1.0
# (ximagesink neither scales nor follows a window size) at its own size;
# mpv at its own size and in a window the size of our default picture area
# for a 16:9 video.
cpu_players=("pomrel, own size" "pomrel, default window")
[ -n "$other" ] && cpu_players+=("$other, own size" "$other, default window")
cpu_players+=("gst-play-1.0 (ximagesink), own size" "mpv (x11), own size" "mpv (x11), 432x243 window")
# mpv finds no sound device on a machine without one and then leaves the
# sound undecoded, where we and gst-play-1.0 decode it and pace it to a
# silent output; its null output makes it do the same work.
cpu_players+=("mpv (x11, null sound), own size" "mpv (x11, null sound), 432x243 window")
cpu_run() {
  local f=$2
  case $1 in
    "pomrel, own size") cpu_seconds env XDG_CONFIG_HOME="$work/cfg" ./pomrel "$f" /c own.ini ;;
    "pomrel, default window") cpu_seconds env XDG_CONFIG_HOME="$work/cfg" ./pomrel "$f" /c default.ini ;;
    "$other, own size") cpu_seconds env XDG_CONFIG_HOME="$work/cfg" "$other" "$f" /c own.ini ;;
    "$other, default window") cpu_seconds env XDG_CONFIG_HOME="$work/cfg" "$other" "$f" /c default.ini ;;
    gst-play*) cpu_seconds gst-play-1.0 --videosink=ximagesink --no-interactive -q "$f" ;;
    "mpv (x11), own size") cpu_seconds mpv --no-config --vo=x11 --really-quiet "$f" ;;
    "mpv (x11), 432x243 window") cpu_seconds mpv --no-config --vo=x11 --really-quiet --geometry=432x243 "$f" ;;
    "mpv (x11, null sound), own size") cpu_seconds mpv --no-config --vo=x11 --ao=null --really-quiet "$f" ;;
    "mpv (x11, null sound), 432x243 window")
      cpu_seconds mpv --no-config --vo=x11 --ao=null --really-quiet --geometry=432x243 "$f" ;;
  esac
}
wants cpu && for f in "${cpu_files[@]}"; do
  name=$(basename "$f")
  declare -A cpu=()
  for _ in $(seq "$cpu_runs"); do
    for player in "${cpu_players[@]}"; do cpu[$player]+="$(cpu_run "$player" "$f") "; done
  done
  for player in "${cpu_players[@]}"; do
    read -r -a list <<<"${cpu[$player]}"
    echo "$name $player: median $(median "${list[@]}") s (runs: $(printf '%s\n' "${list[@]}" | sort -n | tr '\n' ' '))"
  done
  unset cpu
done

wants paused && echo "== paused"
wants paused && for f in "${files[@]}"; do
  echo "-- $(basename "$f")"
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
exit 0
