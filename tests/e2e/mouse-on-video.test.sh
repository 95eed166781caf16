#!/usr/bin/env bash
# The mouse on the video under a window manager: the window's outer frame
# has the default size (432x308, centred, 72 from the top); double-clicks
# hide and show the transport bar; a drag by the video moves the window,
# which stays where it was dropped; the bar's window offers no close.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"
e2e_start_app clip.mp4
win=$(e2e_wait_main_window clip.mp4)
bar=$(e2e_wait_vbar)

frame_is_default() {
  e2e_frame_geometry "$win"
  [ "$FX $FY $FW $FH" = "424 72 432 308" ]
}
# The window manager frames the window as it maps it: the frame settles
# around the time of the first paint.
e2e_until_quiet 5 frame_is_default || e2e_fail "outer frame $FX,$FY ${FW}x$FH, not 424,72 432x308"

xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE &&
  e2e_fail "the window manager offers to close the transport bar: $(xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS)"
e2e_shot "$E2E_WORK/bar.png" "$bar"

e2e_geometry "$win"
x=$((WX + WW / 2)) y=$((WY + WH / 3))
for round in 1 2; do
  mark=$(e2e_mark)
  e2e_double_click "$x" "$y"
  e2e_wait_hidden "$bar" 3 "$mark"
  mark=$(e2e_mark)
  e2e_double_click $((x + 20)) $((y + 10))
  bar=$(e2e_wait_vbar 3 "$mark")
done
e2e_geometry "$bar"
# Shown again at the double-clicked point (the bar's frame corner there).
[ $((WX - x - 20)) -le 2 ] && [ $((WX - x - 20)) -ge -2 ] || e2e_fail "the bar came back at $WX,$WY, not near $((x + 20)),$((y + 10))"

e2e_geometry "$win"
before_x=$WX before_y=$WY
e2e_drag "$x" "$y" $((x + 150)) $((y + 100))
moved_by_drag() {
  e2e_geometry "$win"
  [ "$WX,$WY" = "$((before_x + 150)),$((before_y + 100))" ]
}
e2e_until_quiet 5 moved_by_drag ||
  e2e_fail "dragged by 150,100 from $before_x,$before_y, the window is at $WX,$WY"
# It stays there after the button went up: the double-click that hides the
# bar comes after the release, so by its event the release was handled.
mark=$(e2e_mark)
e2e_double_click $((x + 150)) $((y + 100))
e2e_wait_hidden "$bar" 3 "$mark"
moved_by_drag || e2e_fail "the dropped window went on to $WX,$WY"
e2e_shot "$E2E_WORK/dropped.png"
echo "PASS"
