#!/usr/bin/env bash
# Twenty plain starts in a row on one display under a window manager: every
# time the main window's frame stands at its place, 432x308 centred and 72
# pixels from the top, title bar on the screen, whenever the window manager
# frames it.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display 1280x800
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
want="424,72 432x308"
for start in $(seq 1 20); do
  e2e_start_app
  win_wait_placed main
  win_expect_outer "$PLACED_ID" "$want" "start $start"
  win_has_frame "$PLACED_ID" || e2e_fail "start $start: the window has no frame"
  [ "$start" = 20 ] && e2e_shot "$E2E_WORK/start-20.png"
  e2e_focus "$PLACED_ID"
  e2e_key ctrl+e
  status=$(e2e_wait_exit 15)
  [ "$status" = 0 ] || e2e_fail "start $start: exit status $status"
done
echo PASS
