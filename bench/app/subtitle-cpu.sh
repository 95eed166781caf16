#!/usr/bin/env bash
# What subtitles cost: the same 10 s of 720p H.264 (8-bit 4:2:0, with AAC)
# played to the end with a SubRip track that shows a cue all the time (two
# lines, a new one every 2 s) and without it, by the player, gst-play-1.0
# (its text overlay, ximagesink) and mpv (libass, x11 output), in
# alternating rounds; CPU (user + system) as medians, and for each program
# the ratio with subtitles to without, as the median of each round's ratio
# (the two runs of a round follow each other, so a machine that other work
# slows for a while slows both alike; which goes first changes each round). At the video's own size (our store
# converts the frames), and in a window larger than the video (GStreamer
# scales them for us; gst-play-1.0 cannot be given a window size and sits
# that row out). The aim for ours: within 5 %.
# Usage: xvfb-run -a -s "-screen 0 1920x1200x24" bench/app/subtitle-cpu.sh BUILD_DIR
# ROUNDS sets the rounds (default 5). Needs gst-play-1.0
# (gstreamer1.0-plugins-base-apps), ximagesink (gstreamer1.0-x), mpv, FFmpeg
# and GNU time (/usr/bin/time); it says which is missing.
set -euo pipefail
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@"
fi
build=$(cd "${1:?usage: subtitle-cpu.sh BUILD_DIR}" && pwd)
rounds=${ROUNDS:-5}
missing=()
for tool in gst-play-1.0 mpv ffmpeg /usr/bin/time; do command -v "$tool" >/dev/null || missing+=("$tool"); done
gst-inspect-1.0 --exists ximagesink || missing+=("ximagesink (gstreamer1.0-x)")
[ ${#missing[@]} -eq 0 ] || { echo "subtitle-cpu.sh needs: ${missing[*]}" >&2; exit 1; }
export GST_PLUGIN_FEATURE_RANK="jackaudiosink:0,openalsink:0${GST_PLUGIN_FEATURE_RANK:+,$GST_PLUGIN_FEATURE_RANK}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[control]\nautoexit=true\nfixed=false\n' >"$work/own.ini"
printf '[control]\nautoexit=true\n[window]\nmode=normal\norgx=0\norgy=0\nwidth=1700\nheight=1000\n' >"$work/large.ini"
# The middle value; of an even count, the mean of the two middle ones.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The clip once, then the same streams written by one muxer with and
# without a subtitle track beside them.
gst-launch-1.0 -q matroskamux name=mux ! filesink location="$work/clip.mkv" \
  videotestsrc pattern=ball num-buffers=300 ! video/x-raw,width=1280,height=720,framerate=30/1,format=I420 \
    ! x264enc speed-preset=veryfast key-int-max=60 ! h264parse ! mux. \
  audiotestsrc num-buffers=431 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
    ! audioconvert ! avenc_aac ! aacparse ! mux. >/dev/null
for i in 0 1 2 3 4; do
  printf '%d\n00:00:%02d,000 --> 00:00:%02d,000\nThe %d. line of what is said, long enough for a film\nand a second line under it\n\n' \
    $((i + 1)) $((i * 2)) $((i * 2 + 2)) $((i + 1))
done >"$work/cues.srt"
ffmpeg -v error -y -i "$work/clip.mkv" -map 0 -c copy "$work/plain.mkv"
ffmpeg -v error -y -i "$work/clip.mkv" -i "$work/cues.srt" -map 0 -map 1 -c copy "$work/subtitled.mkv"

# The rows: a label and the players that take part.
rows=("own size:pomrel gst-play-1.0 mpv" "larger:pomrel mpv")
# run ROW PLAYER FILE: the CPU seconds of one run to the end.
run() {
  local row=$1 player=$2 file=$3 ini=own.ini geometry=()
  [ "$row" = larger ] && ini=large.ini geometry=(--geometry=1700x1000)
  case $player in
    pomrel)
      (cd "$work" && XDG_CONFIG_HOME="$work/cfg" \
        /usr/bin/time -o "$work/time" -f "%U %S" "$build/bin/pomrel" "$file" /c "$ini" >/dev/null 2>&1) || true ;;
    gst-play-1.0)
      /usr/bin/time -o "$work/time" -f "%U %S" \
        gst-play-1.0 --videosink=ximagesink --no-interactive -q "$file" >/dev/null 2>&1 || true ;;
    mpv)
      /usr/bin/time -o "$work/time" -f "%U %S" \
        mpv --no-config --vo=x11 --ao=null --really-quiet "${geometry[@]}" "$file" >/dev/null 2>&1 || true ;;
  esac
  awk '{ printf "%.2f\n", $1 + $2 }' "$work/time"
  sleep 0.5
}

echo "== 10 s of 720p H.264 to the end, with a SubRip track showing and without: medians of $rounds rounds"
echo "   ours: $build/bin/pomrel FILE /c own.ini   (own.ini: [control] autoexit=true, fixed=false)"
echo "         $build/bin/pomrel FILE /c large.ini (large.ini: autoexit, a 1700x1000 window at 0,0)"
echo "   gst-play-1.0 --videosink=ximagesink --no-interactive -q FILE"
echo "   mpv --no-config --vo=x11 --ao=null --really-quiet [--geometry=1700x1000] FILE"
echo "   each under /usr/bin/time -f '%U %S' (CPU: user + system)"
declare -A cpu=()
for round in $(seq "$rounds"); do
  # Which of the pair goes first changes from round to round: the first run
  # after another program's tends to cost a little more.
  kinds="plain subtitled"
  [ $((round % 2)) = 0 ] && kinds="subtitled plain"
  for entry in "${rows[@]}"; do
    row=${entry%%:*}
    for player in ${entry#*:}; do
      for kind in $kinds; do
        cpu[$row.$player.$kind]+="$(run "$row" "$player" "$work/$kind.mkv") "
      done
    done
  done
done
printf '%-10s %-14s %14s %14s %16s\n' row player "CPU s, none" "CPU s, shown" "shown / none"
for entry in "${rows[@]}"; do
  row=${entry%%:*}
  for player in ${entry#*:}; do
    read -r -a plain <<<"${cpu[$row.$player.plain]}"
    read -r -a shown <<<"${cpu[$row.$player.subtitled]}"
    ratios=()
    for i in "${!plain[@]}"; do ratios+=("$(awk -v p="${plain[i]}" -v s="${shown[i]}" 'BEGIN { printf "%.4f", s / p }')"); done
    awk -v row="$row" -v who="$player" -v p="$(median "${plain[@]}")" -v s="$(median "${shown[@]}")" \
      -v r="$(median "${ratios[@]}")" 'BEGIN { printf "%-10s %-14s %14.2f %14.2f %16.3f\n", row, who, p, s, r }'
  done
done
echo "-- every run"
for entry in "${rows[@]}"; do
  row=${entry%%:*}
  for player in ${entry#*:}; do
    echo "$row $player: none ${cpu[$row.$player.plain]}; shown ${cpu[$row.$player.subtitled]}"
  done
done
