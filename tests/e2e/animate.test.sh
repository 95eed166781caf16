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
e2e_log_has 'animation forward over 1\.000 s: [0-9]{2,} frames' || e2e_fail "no frames over one second forward"
e2e_log_has 'slider end 500, duration box "1", status "Press space to stop"' || e2e_fail "forward does not end at 500"
e2e_drive animate 1 1 0
e2e_log_has 'slider end 0, duration box "1"' || e2e_fail "backward does not end at 0"

# Bouncing runs until space: forward, a pause, backward, a pause, ...
cycles=$(e2e_log_count 'effects: animation (forward|backward)')
echo "animate 0 0.3 1" > "$E2E_DRIVER"
sleep 2
xdotool key space
e2e_wait_log 'done animate 0 0.3 1' 5
e2e_log_has 'animation stopped by the space key in the pause' || e2e_fail "bounce did not end by space"
runs=$(($(e2e_log_count 'effects: animation (forward|backward)') - cycles))
[ "$runs" -ge 2 ] || e2e_fail "bounce ran $runs time(s) before space"
grep -E 'effects: animation (forward|backward)' "$E2E_LOG" | tail -n "$runs" | head -n 2 | grep -q backward ||
  e2e_fail "bounce did not turn around"

# Space held when the animation starts: nothing is rendered.
xdotool keydown space
e2e_drive animate 0 1 0
xdotool keyup space
e2e_log_has 'slider end 500, duration box "1", status "No frames rendered"' || e2e_fail "space first still rendered"
echo "PASS"
