#!/usr/bin/env bash
# Without a window manager, real double-clicks on the video toggle the
# transport bar too (the clicks reach the frame through the video window).
E2E_NO_WM=1
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"
e2e_start_app clip.mp4
win=$(e2e_wait_main_window clip.mp4)
bar=$(e2e_wait_vbar)
e2e_geometry "$win"
x=$((WX + WW / 2)) y=$((WY + WH / 3))
for round in 1 2 3; do
  mark=$(e2e_mark)
  e2e_double_click "$x" "$y"
  e2e_wait_hidden "$bar" 3 "$mark"
  # The bar comes back at the point clicked: elsewhere than the next click.
  mark=$(e2e_mark)
  e2e_double_click $((x + 60)) $((y + 40))
  bar=$(e2e_wait_vbar 3 "$mark")
done
echo "PASS"
