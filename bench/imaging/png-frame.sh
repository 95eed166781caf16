#!/usr/bin/env bash
# The PNG that the control sheet writes at each opening, side by side in one
# run: our writer, libpng's defaults and FFmpeg's PNG encoder on the same
# frames (the synthetic 1280x720 frame, and frames of generated 720p and
# 1080p clips). Usage: png-frame.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: png-frame.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Best wall time of five runs of an ffmpeg command line, in ms.
ffmpeg_ms() {
  local best=999999 t
  for _ in 1 2 3 4 5; do
    t=$( { /usr/bin/time -f '%e' ffmpeg -loglevel error -y "$@"; } 2>&1 | tail -n 1)
    t=$(awk "BEGIN{print int($t * 1000)}")
    [ "$t" -lt "$best" ] && best=$t
  done
  echo "$best"
}
# FFmpeg's PNG encoder on the frame; its start-up and reading the frame
# (the same command without the encoder) are taken off.
ffmpeg_best() {
  local raw=$1 size=$2 total base
  total=$(ffmpeg_ms -f rawvideo -pix_fmt rgb24 -s "$size" -i "$raw" -frames:v 1 -c:v png ffmpeg.png)
  base=$(ffmpeg_ms -f rawvideo -pix_fmt rgb24 -s "$size" -i "$raw" -frames:v 1 -f null -)
  echo "ffmpeg png       $(printf '%8s' "$((total - base))") ms $(printf '%10s' "$(stat -c %s ffmpeg.png)") bytes" \
       "($total ms with start-up, $base ms without encoding)"
}

frame_of() {  # a frame from the middle of a generated clip, packed RGB
  gst-launch-1.0 -q videotestsrc pattern=$3 num-buffers=1 ! video/x-raw,width=$1,height=$2 ! videoconvert \
    ! video/x-raw,format=RGB ! filesink location="$4"
}

echo "== synthetic frame (shading, shapes, sensor noise)"
"$build/bin/png_frame_bench"
ffmpeg_best synthetic-1280x720.rgb 1280x720
for size in 1280x720 1920x1080; do
  w=${size%x*} h=${size#*x}
  echo "== videotestsrc frame $size"
  frame_of "$w" "$h" smpte "frame-$size.rgb"
  "$build/bin/png_frame_bench" "frame-$size.rgb" "$w" "$h"
  ffmpeg_best "frame-$size.rgb" "$size"
done
