#!/usr/bin/env bash
# The transform page's animation in the real program: over one second
# forward it ends at slider 500, backward at 0; bouncing goes on, pausing
# between runs, until the space key is pressed on the keyboard (read from
# the display server while no event is handled); with space already down
# no frame is rendered.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
workbench_start
sheet_open ctrl+t
e2e_drive select Wipe
e2e_drive count 2

e2e_drive animate 0 1 0
e2e_has_event animation '^forward [0-9]{2,}$' "$E2E_DRIVE_MARK" || e2e_fail "no frames over one second forward"
[ "$(e2e_drive_said '^animated')" = 'animated: slider 500, duration box "1", status "Press space to stop"' ] ||
  e2e_fail "forward does not end at 500: $(e2e_drive_said '^animated')"
e2e_drive animate 1 1 0
e2e_drive_said '^animated' | grep -q '^animated: slider 0, duration box "1"' ||
  e2e_fail "backward does not end at 0: $(e2e_drive_said '^animated')"

# Bouncing runs until space: forward, a pause, backward, a pause, ... Space
# goes down in the second pause (a second long), right after the backward
# run has ended.
mark=$(e2e_mark)
echo "animate 0 0.3 1" > "$E2E_DRIVER"
e2e_wait_events 2 animation '^(forward|backward) ' 15 "$mark"
xdotool key space
e2e_wait_event driver '^done animate 0 0\.3 1$' 10 "$mark" >/dev/null
e2e_has_event animation '^stopped by space in the pause$' "$mark" || e2e_fail "bounce did not end by space in the pause"
runs=$(e2e_count_events animation '^(forward|backward) ' "$mark")
[ "$runs" -ge 2 ] || e2e_fail "bounce ran $runs time(s) before space"
[ "$(_e2e_events animation '^(forward|backward) ' "$mark" | head -n 2 | cut -d' ' -f2 | tr '\n' ' ')" = "forward backward " ] ||
  e2e_fail "bounce did not turn around: $(_e2e_events animation '^(forward|backward) ' "$mark" | tr '\n' ';')"

# Space held when the animation starts: nothing is rendered.
xdotool keydown space
e2e_drive animate 0 1 0
xdotool keyup space
e2e_drive_said '^animated' | grep -q 'slider 500, duration box "1", status "No frames rendered"' ||
  e2e_fail "space first still rendered: $(e2e_drive_said '^animated')"
echo "PASS"
