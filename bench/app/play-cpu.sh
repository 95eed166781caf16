#!/usr/bin/env bash
# Playing 10 s clips to the end at the video's own size, side by side in one
# run: CPU (user + system) and peak memory (largest resident set) of the
# player, gst-play-1.0 (ximagesink) and mpv (x11 output), on 8-bit 4:2:0,
# 10-bit 4:2:0 (H.264 and, with x265enc, HEVC) and 10-bit 4:4:4 H.264 at
# 720p and 1080p, as medians over alternating rounds and as ratios against
# mpv. For the player also the pictures it showed of the 300 frames (from
# its event stream) and the wall time, which tell whether it kept up.
# Usage: xvfb-run -a -s "-screen 0 1920x1200x24" bench/app/play-cpu.sh BUILD_DIR [OTHER_PROGRAM]
# OTHER_PROGRAM (an older build of ours) joins every round. ROUNDS sets the
# rounds (default 5); ROWS chooses the clips by a part of their names, e.g.
# ROWS="444-10bit-1080p". The clips are the benchmark set of
# scripts/make-test-media.sh, made here when the build has not made them.
# Needs gst-play-1.0 (gstreamer1.0-plugins-base-apps), ximagesink
# (gstreamer1.0-x), mpv and GNU time; they are installed when missing.
set -euo pipefail
# A desktop session has a session bus; without one the toolkit's
# accessibility bridge tries to start a bus of its own at the first window.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: play-cpu.sh BUILD_DIR [OTHER_PROGRAM]}" && pwd)
other=${2:+$(realpath "$2")}
rounds=${ROUNDS:-5}
for p in gstreamer1.0-plugins-base-apps gstreamer1.0-x mpv time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$p" >/dev/null
done
# No sound device here: keep GStreamer away from the sinks that probe JACK,
# whose shared lock a killed prober leaves taken (every later probe waits).
export GST_PLUGIN_FEATURE_RANK="jackaudiosink:0,openalsink:0${GST_PLUGIN_FEATURE_RANK:+,$GST_PLUGIN_FEATURE_RANK}"
media=$build/test-media
"$root/scripts/make-test-media.sh" -k "$media" bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[control]\nautoexit=true\nfixed=false\n' >"$work/own.ini"
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

# The players, one a line: label, then the command (the clip follows it).
# mpv finds no sound device on a machine without one and then leaves the
# sound undecoded, where we and gst-play-1.0 decode it and pace it to a
# silent output; its null output makes it do the same work.
players=("pomrel")
[ -n "$other" ] && players+=("other")
players+=("gst-play-1.0" "mpv")
command_of() {
  case $1 in
    pomrel) echo "$build/bin/pomrel" ;;
    other) echo "$other" ;;
  esac
}
# run PLAYER FILE: "CPU_SECONDS PEAK_MIB WALL_SECONDS PICTURES" of one run
# to the end (pictures only for ours).
run() {
  local player=$1 file=$2 start end pictures="-"
  : >"$work/events"
  start=$(date +%s%N)
  case $player in
    pomrel | other)
      (cd "$work" && POMREL_EVENTS="$work/events" XDG_CONFIG_HOME="$work/cfg" \
        /usr/bin/time -o "$work/time" -f "%U %S %M" "$(command_of "$player")" "$file" /c own.ini >/dev/null 2>&1) || true
      pictures=$(grep -c ' painted video$' "$work/events" || true) ;;
    gst-play-1.0)
      /usr/bin/time -o "$work/time" -f "%U %S %M" \
        gst-play-1.0 --videosink=ximagesink --no-interactive -q "$file" >/dev/null 2>&1 || true ;;
    mpv)
      /usr/bin/time -o "$work/time" -f "%U %S %M" \
        mpv --no-config --vo=x11 --ao=null --really-quiet "$file" >/dev/null 2>&1 || true ;;
  esac
  end=$(date +%s%N)
  awk -v wall="$(( (end - start) / 1000000 ))" -v pictures="$pictures" \
    '{ printf "%.2f %.0f %.1f %s\n", $1 + $2, $3 / 1024, wall / 1000, pictures }' "$work/time"
  # The X server goes on tidying up after a client for a moment.
  sleep 0.5
}

echo "== playing to the end at the video's own size: medians of $rounds rounds, the players taking turns"
echo "   ours: $build/bin/pomrel FILE /c own.ini   (own.ini: [control] autoexit=true, fixed=false)"
[ -n "$other" ] && echo "   other: $other FILE /c own.ini"
echo "   gst-play-1.0 --videosink=ximagesink --no-interactive -q FILE"
echo "   mpv --no-config --vo=x11 --ao=null --really-quiet FILE"
echo "   each under /usr/bin/time -f '%U %S %M' (CPU: user + system; memory: largest resident set)"
printf '%-34s %-13s %8s %7s %9s %7s %7s %9s\n' clip player "CPU s" "x mpv" "peak MiB" "x mpv" "wall s" pictures
while read -r clip; do
  [ -n "${ROWS:-}" ] && [[ $clip != *"$ROWS"* ]] && continue
  declare -A cpu=() mem=() wall=() shown=()
  for _ in $(seq "$rounds"); do
    for player in "${players[@]}"; do
      read -r c m w p <<<"$(run "$player" "$media/$clip")"
      cpu[$player]+="$c "; mem[$player]+="$m "; wall[$player]+="$w "; shown[$player]+="$p "
    done
  done
  read -r -a list <<<"${cpu[mpv]}"; mpv_cpu=$(median "${list[@]}")
  read -r -a list <<<"${mem[mpv]}"; mpv_mem=$(median "${list[@]}")
  for player in "${players[@]}"; do
    read -r -a c <<<"${cpu[$player]}"; read -r -a m <<<"${mem[$player]}"
    read -r -a w <<<"${wall[$player]}"; read -r -a p <<<"${shown[$player]}"
    cm=$(median "${c[@]}"); mm=$(median "${m[@]}")
    pictures=$([ "${p[0]}" = - ] && echo - || median "${p[@]}")
    awk -v clip="$clip" -v who="$player" -v c="$cm" -v m="$mm" -v mc="$mpv_cpu" -v mm="$mpv_mem" \
        -v w="$(median "${w[@]}")" -v p="$pictures" \
      'BEGIN { printf "%-34s %-13s %8.2f %7.2f %9.0f %7.2f %7.1f %9s\n", clip, who, c, c / mc, m, m / mm, w, p }'
    echo "$clip $player: CPU ${cpu[$player]}; MiB ${mem[$player]}; pictures ${shown[$player]}" >>"$work/runs"
  done
  unset cpu mem wall shown
done < <("$root/scripts/make-test-media.sh" --list bench)
echo "-- every run (in the order above)"
cat "$work/runs"
