#!/usr/bin/env bash
# The workbench as on a machine without the 3-D engine
# (POMREL_NO_RETAINED_MODE=1): no default mesh is loaded and nothing is said
# about it, the transform page lists no 3-D transform, and a 2-D transform
# chosen and scrubbed with real clicks works as ever.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
export POMREL_NO_RETAINED_MODE=1
workbench_start

sheet_open ctrl+t
e2e_wait_event input '^image B .*defaultb\.png$' 10 "$SHEET_MARK" >/dev/null
mark=$(e2e_mark)
sheet_click_tab 2
e2e_wait_event chosen '^0 .*: created' 10 "$mark" >/dev/null
_e2e_events listed '' "$mark" | cut -d' ' -f3- > "$E2E_WORK/listed.txt"
for name in Explode Twist "Mesh Ripple" Melt Spin "Height Field" "Image Cube" Morph Shape "Test Fake Mesh"; do
  grep -qxF "$name" "$E2E_WORK/listed.txt" && e2e_fail "the 3-D transform \"$name\" is listed"
done
grep -qxF Wipe "$E2E_WORK/listed.txt" || e2e_fail "Wipe is not listed"
e2e_has_event input '^mesh ' && e2e_fail "a default mesh was loaded"
e2e_has_event message && e2e_fail "a message came: $(e2e_wait_event message)"

# The view repaints with the chosen transform, at its start (painted while
# it is chosen); the slider dragged along changes the picture.
sheet_click 40 8
mark=$(e2e_mark)
e2e_type "Wipe"
e2e_wait_event chosen '^[0-9]+ Wipe: created, animated$' 10 "$mark" >/dev/null
view_shot "$E2E_WORK/wipe-0.png"
read -r x0 y0 < <(sheet_point 8 56)
read -r xm ym < <(sheet_point 49 56)
mark=$(e2e_mark)
e2e_drag "$x0" "$y0" "$xm" "$ym" 12
ended=$(e2e_wait_event_number scrolled '^1087 end-track -?[0-9]+$' 10 "$mark")
e2e_wait_event effects '^output ' 10 "$ended" >/dev/null
view_shot "$E2E_WORK/wipe-moved.png"
[ "$(e2e_pixels_differing "$E2E_WORK/wipe-0.png" "$E2E_WORK/wipe-moved.png")" != 0 ] ||
  e2e_fail "the slider did not change the 2-D picture"

closings=$(sheet_closings)
sheet_click_cancel
sheet_wait_closed "$closings" >/dev/null
echo "PASS"
