#!/usr/bin/env bash
# The control sheet under Xvfb with a window manager and real keys:
#  - Ctrl+T to the painted sheet while a 720p and a 1080p H.264 clip play
#    (median of 10 openings each; the sheet writes the paused frame as PNG);
#  - the player's resident memory over 200 openings and closings.
# Usage: sheet-open.sh BUILD_DIR [open|rss]   (both parts without the second)
set -euo pipefail
build=$(cd "${1:?usage: sheet-open.sh BUILD_DIR}" && pwd)
export E2E_PROGRAM=$build/bin/pomrel E2E_MEDIA=$build/test-media E2E_SAMPLE=$build/bin/Olmo.mpg
source "$(dirname "$0")/../../tests/e2e/lib.sh"
source "$(dirname "$0")/../../tests/e2e/sheet-lib.sh"
e2e_start_display 1920x1200

clip() {  # a 20 s H.264 clip of width x height, 8-bit 4:2:0 as users have it
  gst-launch-1.0 -q mp4mux name=mux ! filesink location="$E2E_RUN/$3" \
    videotestsrc pattern=ball num-buffers=600 ! video/x-raw,width=$1,height=$2,framerate=30/1 \
    ! videoconvert ! video/x-raw,format=I420 ! x264enc speed-preset=ultrafast key-int-max=30 ! h264parse ! mux.
}
now_ms() { date +%s%3N; }

open_once() {  # prints ms from the key press to the painted sheet, then cancels
  local before after start
  before=$(e2e_log_count 'property sheet painted')
  start=$(now_ms)
  xdotool key ctrl+t
  until [ "$(e2e_log_count 'property sheet painted')" -gt "$before" ]; do sleep 0.005; done
  after=$(now_ms)
  echo $((after - start))
  local closings
  closings=$(sheet_closings)
  SHEET=$(e2e_wait_window '^Pomrel Player XP$' 10)
  sleep 0.3  # placed and framed
  WX=$(xwininfo -id "$SHEET" | sed -n 's/^ *Absolute upper-left X: *//p')
  WY=$(xwininfo -id "$SHEET" | sed -n 's/^ *Absolute upper-left Y: *//p')
  sheet_click_cancel >/dev/null
  sheet_wait_closed "$closings" >/dev/null
}

part=${2:-both}
for size in 1280x720 1920x1080; do
  [ "$part" = rss ] && [ "$size" = 1920x1080 ] && break
  clip "${size%x*}" "${size#*x}" "clip-$size.mp4"
  e2e_start_app "clip-$size.mp4"
  [ "$part" = rss ] && break
  win=$(e2e_wait_main_window "clip-$size.mp4" 30)
  sleep 2
  times=()
  for i in $(seq 10); do
    e2e_focus "$win"
    open_once >"$E2E_WORK/took"
    times+=("$(head -n 1 "$E2E_WORK/took")")
    xdotool key F2   # play again: the sheet leaves the medium paused
    sleep 0.3
  done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
  echo "Ctrl+T to painted sheet, $size: median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 5p) ms (all: $sorted)"
  xdotool key ctrl+e
  e2e_wait_exit 20 >/dev/null
done

[ "$part" = open ] && exit 0
rss() { awk '/VmRSS/ {print $2}' "/proc/$E2E_APP_PID/status"; }
e2e_start_app "clip-1280x720.mp4"
win=$(e2e_wait_main_window "clip-1280x720.mp4" 30)
sleep 2
for i in $(seq 0 200); do
  if [ $((i % 25)) = 0 ]; then echo "RSS after $i openings: $(rss) kB"; fi
  [ "$i" = 200 ] && break
  e2e_focus "$win"
  open_once >/dev/null
done
e2e_focus "$win"
xdotool key ctrl+e
e2e_wait_exit 20 >/dev/null
