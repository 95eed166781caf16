#!/usr/bin/env bash
# The control sheet is modal for the player, but the view under it still
# sees the mouse moving over it with a button held (what the workbench's
# 3-D navigation needs); clicks on the player and its keys stay blocked.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
workbench_start
sheet_open ctrl+t  # the video window steps aside for the effects display
view_rect
x=$VX y=$VY

# A drag across the view with the left button, and with the right one and Ctrl.
mark=$(e2e_mark)
e2e_drag $((x + 40)) $((y + 40)) $((x + 140)) $((y + 90)) 8
e2e_wait_event modal-mouse ' flags 1$' 10 "$mark" >/dev/null
mark=$(e2e_mark)
e2e_move $((x + 50)) $((y + 50))
xdotool keydown ctrl mousedown 3
for step in 1 2 3 4; do e2e_move $((x + 50 + 3 * step)) $((y + 50 + 8 * step)); done
xdotool mouseup 3 keyup ctrl
e2e_wait_event modal-mouse ' flags 10$' 10 "$mark" >/dev/null

# A click on the player's window and its keys (F2 plays) do nothing while
# the sheet is up; Esc closes only the sheet.
e2e_drive state
before=$(e2e_drive_said '^state ')
e2e_click $((x + 20)) $((y + 20))
e2e_focus "$SHEET"
e2e_key F2
closings=$(sheet_closings)
e2e_key Escape
sheet_wait_closed "$closings" >/dev/null
e2e_drive state
after=$(e2e_drive_said '^state ')
[ "$before $after" = "state 2 state 2" ] || e2e_fail "a key or click acted on the player under the sheet ($before, then $after)"
echo "PASS"
