#!/usr/bin/env bash
# Picture quality in the default window: a 1920x1080 zone plate played by the
# program, the picture area of a screenshot against the same frame scaled by
# FFmpeg's bilinear filter to the same size (PSNR, dB; higher is closer).
# For reference, FFmpeg's own nearest-neighbour scaling against the same, and,
# when a second program is given (an older build), that program's picture in
# the same place.
# Usage: xvfb-run -a -s "-screen 0 1280x1024x24" bench/app/picture-quality.sh BUILD_DIR [OTHER_PROGRAM]
set -euo pipefail
build=$(cd "${1:?usage: picture-quality.sh BUILD_DIR [OTHER_PROGRAM]}" && pwd)
other=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Grey only, so that the colour matrices of the two decoders cannot differ.
# Two encodings of it, both of which the program shrinks itself: 8-bit
# 4:2:0, the usual one, and 10-bit 4:4:4.
make_clip() {  # make_clip FILE [CAPS]
  gst-launch-1.0 -q videotestsrc pattern=zone-plate kx2=60 ky2=60 num-buffers=90 \
    ! video/x-raw,width=1920,height=1080,framerate=30/1 ! videoconvert ${2:+! $2} \
    ! x264enc speed-preset=veryfast pass=quant quantizer=8 ! mp4mux ! filesink location="$1"
}
make_clip "$work/zone-plate-420.mp4" video/x-raw,format=I420
make_clip "$work/zone-plate-444-10bit.mp4" video/x-raw,format=Y444_10LE

# Runs a program on the clip; leaves a screenshot of the screen in $2 and the
# window's place on it in $4 ("X Y WIDTH HEIGHT"). With no window manager,
# every program of ours puts its window in the same place.
shoot() {
  local program=$1 shot=$2 log=$3 at=$4 pid win
  rm -f "$log"
  (cd "$work" && POMREL_LOG=debug POMREL_LOG_FILE="$log" XDG_CONFIG_HOME="$work/cfg" exec "$program" "$clip" \
     >/dev/null 2>&1) &
  pid=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$pid" --name "Pomrel Player XP" >/dev/null 2>&1 && break; sleep 0.1
  done
  for _ in $(seq 200); do grep -a -q "first picture painted" "$log" 2>/dev/null && break; sleep 0.1; done
  sleep 2  # playing on, so that frames scaled for the view are up
  import -window root "$shot"
  # The main window is the largest of the program's windows (the control
  # panel has the same title).
  for win in $(xdotool search --onlyvisible --pid "$pid" --name "Pomrel Player XP" 2>/dev/null); do
    xdotool getwindowgeometry "$win" | tr '\n' ' ' |
      sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4\n/p'
  done | sort -k3,3nr | head -1 >"$at"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

psnr() {  # psnr SHOT W H X Y REFERENCE: the reference's top-left W x H against the shot's at X,Y
  ffmpeg -hide_banner -nostats -i "$1" -i "$6" -lavfi \
    "[0]crop=$2:$3:$4:$5,format=rgb24[a];[1]crop=$2:$3:0:0,format=rgb24[b];[a][b]psnr" -f null - 2>&1 |
    grep -o 'average:[0-9.inf]*' | cut -d: -f2
}

for clip in "$work/zone-plate-420.mp4" "$work/zone-plate-444-10bit.mp4"; do
  echo "== $(basename "$clip" .mp4): $(gst-discoverer-1.0 -v "$clip" | grep -o 'chroma-format=[^,]*, bit-depth-luma=[^,]*' | head -1)"
  shoot "$build/bin/pomrel" "$work/ours.png" "$work/ours.log" "$work/ours.at"
  grep -a -o 'pictures [a-z]* to [0-9x]*.*' "$work/ours.log" | tail -1 || true
  where=$(grep -a -o 'picture [0-9]*x[0-9]* at [0-9]*,[0-9]* in the window, from a [0-9]*x[0-9]* frame' "$work/ours.log" | tail -1)
  read -r w h x y fw fh <<<"$(echo "$where" | sed -E 's/picture ([0-9]+)x([0-9]+) at ([0-9]+),([0-9]+) .* a ([0-9]+)x([0-9]+) frame/\1 \2 \3 \4 \5 \6/')"
  read -r wx wy ww wh <"$work/ours.at" || true
  # The window may clip the view's far edges; only what is seen is compared.
  cw=$(( w < ww - x ? w : ww - x )); ch=$(( h < wh - y ? h : wh - y )); sx=$((wx + x)); sy=$((wy + y))
  echo "picture: ${w}x${h} at $x,$y in a ${ww}x${wh} window (${cw}x${ch} of it visible); first painted from a ${fw}x${fh} frame"
  ffmpeg -v error -y -i "$clip" -frames:v 1 -vf "scale=$w:$h:flags=bilinear" "$work/bilinear.png"
  ffmpeg -v error -y -i "$clip" -frames:v 1 -vf "scale=$w:$h:flags=neighbor" "$work/nearest.png"
  echo "pomrel against FFmpeg bilinear: $(psnr "$work/ours.png" "$cw" "$ch" "$sx" "$sy" "$work/bilinear.png") dB"
  echo "FFmpeg nearest-neighbour against FFmpeg bilinear: $(psnr "$work/nearest.png" "$cw" "$ch" 0 0 "$work/bilinear.png") dB"
  if [ -n "$other" ]; then
    shoot "$other" "$work/other.png" "$work/other.log" "$work/other.at"
    cmp -s "$work/ours.at" "$work/other.at" || echo "note: the other window stood elsewhere ($(cat "$work/other.at"))"
    echo "$other against FFmpeg bilinear: $(psnr "$work/other.png" "$cw" "$ch" "$sx" "$sy" "$work/bilinear.png") dB"
  fi
  [ -n "${KEEP_SHOTS:-}" ] && cp "$work/ours.png" "$KEEP_SHOTS/$(basename "$clip" .mp4)-ours.png" && cp "$work/bilinear.png" "$KEEP_SHOTS/$(basename "$clip" .mp4)-bilinear.png" || true
done
