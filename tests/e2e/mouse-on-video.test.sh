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
bar_title='^(VBar|[0-9]{2} : [0-9]{2} : [0-9]{2}\.[0-9])$'
sleep 0.5

e2e_frame_geometry "$win"
[ "$FX $FY $FW $FH" = "424 72 432 308" ] || e2e_fail "outer frame $FX,$FY ${FW}x$FH, not 424,72 432x308"

xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_CLOSE &&
  e2e_fail "the window manager offers to close the transport bar: $(xprop -id "$bar" _NET_WM_ALLOWED_ACTIONS)"
e2e_shot "$E2E_WORK/bar.png" "$bar"

e2e_geometry "$win"
x=$((WX + WW / 2)) y=$((WY + WH / 3))
for round in 1 2; do
  e2e_double_click "$x" "$y"
  e2e_until 3 "the bar to hide (round $round)" sh -c "! xdotool search --onlyvisible --name '$bar_title'"
  e2e_double_click $((x + 20)) $((y + 10))
  e2e_until 3 "the bar to show again (round $round)" xdotool search --onlyvisible --name "$bar_title"
done
bar=$(e2e_wait_vbar)
e2e_geometry "$bar"
# Shown again at the double-clicked point (the bar's frame corner there).
[ $((WX - x - 20)) -le 2 ] && [ $((WX - x - 20)) -ge -2 ] || e2e_fail "the bar came back at $WX,$WY, not near $((x + 20)),$((y + 10))"

e2e_geometry "$win"
before_x=$WX before_y=$WY
e2e_drag "$x" "$y" $((x + 150)) $((y + 100))
sleep 1
e2e_geometry "$win"
[ "$WX,$WY" = "$((before_x + 150)),$((before_y + 100))" ] ||
  e2e_fail "dragged by 150,100 from $before_x,$before_y, the window is at $WX,$WY"
e2e_shot "$E2E_WORK/dropped.png"
echo "PASS"
