#!/usr/bin/env bash
# A Space pressed before an animation is no request to stop it: after Space
# in the main window (Stop), ">>" clicked renders frames; ">>" pressed with
# the keyboard's Space renders frames too. Space while it runs stops it.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
source "$(dirname "$E2E_LIB")/ui-lib.sh"
ui_start
e2e_key space
ui_transform_page

# Runs of a one-second animation: prints the frames of the next run after mark.
frames_after() { ui_wait_run "$1" | awk '{ print $2 }'; }

mark=$(e2e_mark)
ui_click_forward
n=$(frames_after "$mark")
[ "$n" -gt 1 ] || e2e_fail "after Space in the main window, \">>\" rendered $n frame(s)"
e2e_wait_event animation '^over$' 10 "$mark" >/dev/null
e2e_note "clicked after Space: $n frames"

# ">>" gave the slider the focus; the next two in the page's order are
# "<<" and ">>", and Space presses the focused button.
e2e_key Tab Tab
mark=$(e2e_mark)
e2e_key space
run=$(ui_wait_run "$mark")
n=${run#* }
[ "${run%% *}" = forward ] || e2e_fail "Space on the focused \">>\" ran $run"
[ "$n" -gt 1 ] || e2e_fail "\">>\" pressed with Space rendered $n frame(s)"
e2e_note "pressed with Space: $n frames"
e2e_shot "$E2E_WORK/after.png"
sheet_click_cancel
echo "PASS"
