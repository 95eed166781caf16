#!/usr/bin/env bash
# The picture survives what changes the main window around it: "top" on the
# media page (Ctrl+T, tick it, "close", F2) and right-clicks on the video
# that switch the window's style (normal, windowless, normal). After each,
# the view shows the medium, and the picture moves on. (The main window
# keeps its X window through both; the video window is made anew whenever
# the toolkit makes the main window anew all the same.)
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
source "$(dirname "$E2E_LIB")/video-lib.sh"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
video_control_file "$E2E_RUN/play.ini"
e2e_start_app Olmo.mpg /c play.ini
win=$(e2e_wait_main_window Olmo.mpg)
e2e_note "video output: $(e2e_wait_event video-output)"
video_shot "$win" "$E2E_WORK/start.png"
video_expect_picture "$E2E_WORK/start.png" "at the start"

e2e_focus "$win"
sheet_open ctrl+t
sheet_click 45 30
closings=$(sheet_closings)
sheet_click_close
sheet_wait_closed "$closings" >/dev/null
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
e2e_key F2
video_shot "$win" "$E2E_WORK/top-1.png"
video_shot "$win" "$E2E_WORK/top-2.png" 10
video_expect_picture "$E2E_WORK/top-1.png" "after \"top\""
video_expect_moved "$E2E_WORK/top-1.png" "$E2E_WORK/top-2.png" "after \"top\""

# The first right-click asks for the normal display, the next for none.
for style in normal windowless normal; do
  e2e_geometry "$win"
  e2e_click $((WX + WW / 2)) $((WY + WH / 3)) 3
  video_shot "$win" "$E2E_WORK/$style-1.png" 5
  video_shot "$win" "$E2E_WORK/$style-2.png" 10
  video_expect_picture "$E2E_WORK/$style-1.png" "after the right-click to $style"
  video_expect_moved "$E2E_WORK/$style-1.png" "$E2E_WORK/$style-2.png" "after the right-click to $style"
done
e2e_app_alive || e2e_fail "the program ended"
echo PASS
