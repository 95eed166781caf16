#!/usr/bin/env bash
# Caption and frame off and on, ten times, by right-clicks on a 1280x720
# video and by the transport bar's "Windowless" button, under a window
# manager: the window keeps its outer rectangle (432x308, centred, 72 from
# the top) every time, with the frame gone or back as asked.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display 1280x800
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"
e2e_start_app clip.mp4
win_wait_placed main
main=$PLACED_ID
want="424,72 432x308"
win_expect_outer "$main" "$want" "at the start"
win_wait_placed bar
bar=$PLACED_ID
e2e_wait_event painted video >/dev/null

# Each step changes the style: B is the bar's button 9, R a right-click on the
# video, which shows the normal display and the compact one by turns
# (normal first, so the first right-click comes after the first B).
steps="B R R R B B R B B R"
framed=1 n=0
for step in $steps; do
  n=$((n + 1))
  framed=$((1 - framed))
  mark=$(e2e_mark)
  # The pointer leaves first: a synchronous move to where it already is
  # waits for a motion that never comes.
  xdotool mousemove 0 0
  if [ "$step" = B ]; then
    e2e_click_vbar_button "$bar" 9
  else
    e2e_click 640 226 3
  fi
  win_wait_placed main "$mark"
  win_expect_outer "$main" "$want" "toggle $n ($step)"
  if [ "$framed" = 1 ]; then
    win_has_frame "$main" || e2e_fail "toggle $n ($step): the frame did not come back"
  else
    win_has_frame "$main" && e2e_fail "toggle $n ($step): the frame stayed"
  fi
  [ "$n" = 9 ] && e2e_shot "$E2E_WORK/windowless.png"
done
e2e_shot "$E2E_WORK/framed.png"
e2e_app_alive || e2e_fail "the program ended"
echo PASS
