#!/usr/bin/env bash
# On a screen scaled two times (QT_SCALE_FACTOR=2) the picture is as sharp
# as at scale 1, by a measure: a 720p video of black and white stripes is
# shrunk into the default window, and across a row of the screenshot each
# edge between a stripe and the next is counted in device pixels, from the
# last black pixel to the first white one. Made at the logical size and
# blown up two times, the edges are wider than at scale 1; made at the
# device's size they are no wider. Both outputs are measured at scale 2:
# shared memory, and the toolkit. The window keeps its logical size: the
# stripes are twice as far apart on the screen.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/video-lib.sh"
command -v ffmpeg >/dev/null || e2e_skip "ffmpeg is not installed"
e2e_start_display 1280x800
# 8-bit 4:2:0 H.264, stripes 64 pixels wide: luma only, so the chroma
# subsampling softens nothing.
ffmpeg -v error -y -f lavfi -i "color=c=black:s=1280x720:r=30:d=2,format=yuv420p,geq=lum='if(lt(mod(X\,128)\,64)\,16\,235)':cb=128:cr=128" \
  -c:v libx264 -preset veryfast -crf 6 -pix_fmt yuv420p "$E2E_RUN/stripes.mp4"
printf '[control]\nvbar=disable\n[window]\norgx=20\norgy=20\nwidth=432\nheight=308\n[media]\nloop=single\n' >"$E2E_RUN/play.ini"

# edges PNG: along the middle row of the window, leaving out 8 pixels at
# either end (its border), the number of edges between the dark (< 25 %)
# and light (> 75 %) pixels, their mean width in pixels (from the last pixel
# on one side to the first on the other), and the distance from the first
# edge to the last.
edges() {
  local h
  h=$(identify -format %h "$1")
  convert "$1" -crop "x1+0+$((h / 2))" +repage -colorspace gray -depth 8 txt:- |
    sed -n 's/^[0-9]*,0:.*gray(\([0-9.]*\)).*/\1/p' |
    awk 'NR > 8 { v[n++] = $1 }
      END {
        n -= 8; side = ""; e = 0; w = 0; from = -1
        for (i = 0; i < n; i++) {
          s = v[i] < 64 ? "dark" : (v[i] > 191 ? "light" : "")
          if (s == "") continue
          if (side != "" && s != side) {
            w += i - last; e++
            if (from < 0) from = last
            to = i
          }
          side = s; last = i
        }
        if (e < 2) { print 0, 0, 0; exit }
        printf "%d %.2f %d\n", e, w / e, to - from
      }'
}

# measure NAME: starts the player as the environment says, screenshots its
# window once the picture is up and sets EDGES WIDTH to the measure.
measure() {
  local name=$1 win
  e2e_start_app stripes.mp4 /c play.ini
  win=$(e2e_wait_main_window stripes.mp4)
  e2e_note "$name: video output $(e2e_wait_event video-output)"
  video_wait_pictures 10 0
  e2e_shot "$E2E_WORK/$name.png" "$win"
  read -r EDGES WIDTH SPAN < <(edges "$E2E_WORK/$name.png")
  e2e_note "$name: $EDGES edges, $WIDTH device pixels wide on average, over $SPAN pixels"
  [ "$EDGES" -ge 12 ] || e2e_fail "$name: only $EDGES stripe edges across the picture"
  kill "$E2E_APP_PID"
  e2e_wait_exit 15 >/dev/null
}

measure scale1
base_width=$WIDTH base_span=$SPAN
QT_SCALE_FACTOR=2 measure scale2
shm_width=$WIDTH shm_span=$SPAN
QT_SCALE_FACTOR=2 POMREL_VIDEO_OUTPUT=toolkit measure scale2-toolkit
toolkit_width=$WIDTH toolkit_span=$SPAN

for name in shm toolkit; do
  width=${name}_width span=${name}_span
  # Made at the logical size and blown up, they measured 2.05 against 1.53.
  awk -v w="${!width}" -v b="$base_width" 'BEGIN { exit !(w <= 1.2 * b) }' ||
    e2e_fail "at scale 2 ($name) the edges are ${!width} device pixels wide, at scale 1 $base_width"
  awk -v s="${!span}" -v b="$base_span" 'BEGIN { exit !(s > 1.8 * b && s < 2.2 * b) }' ||
    e2e_fail "at scale 2 ($name) the stripes span ${!span} device pixels, at scale 1 $base_span: not twice"
done
echo PASS
