#!/usr/bin/env bash
# The transform page while an animation holds the run loop: the duration box
# shows the "1.0" that replaced an unusable "0" while the animation runs,
# not only after it; and the prompt the animation left in the main window's
# status bar goes when the sheet closes, for the idle text.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
source "$(dirname "$E2E_LIB")/ui-lib.sh"
ui_start
ui_transform_page

# The duration box's part of the screen (dialog units 45,99 32x12).
box_shot() {
  e2e_shot "$E2E_WORK/screen.png"
  read -r bx by < <(sheet_point 45 99)
  e2e_crop "$E2E_WORK/screen.png" "$bx" "$by" 48 19 "$1"
}

ui_click_bounce
ui_type_duration 0
mark=$(e2e_mark)
ui_click_forward
# Bouncing goes on until Space: after the first run it is still running,
# with the focus on the slider.
ui_wait_run "$mark" >/dev/null
box_shot "$E2E_WORK/running.png"
e2e_has_event animation '^over$' "$mark" && e2e_fail "the bouncing animation ended by itself"
e2e_key space
e2e_wait_event animation '^over$' 10 "$mark" >/dev/null
# Once the run loop paints again the box shows "1.0" (and never "0"): it
# showed the same while the animation ran.
same_as_running() {
  box_shot "$E2E_WORK/after.png"
  [ "$(e2e_pixels_differing "$E2E_WORK/running.png" "$E2E_WORK/after.png")" = 0 ]
}
e2e_until 5 "the duration box to show what it showed while the animation ran" same_as_running
e2e_wait_event status '^0 Press space to stop$' 5 "$mark" >/dev/null

# "close": the main window's message pane shows its idle text again.
mark=$(e2e_mark)
sheet_click_close
e2e_wait_event status '^0 Pomrel Player XP$' 10 "$mark" >/dev/null
e2e_wait_no_window '^Pomrel Player XP$' 10
e2e_shot "$E2E_WORK/closed.png"
echo "PASS"
