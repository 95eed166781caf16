#!/usr/bin/env bash
# The workbench as on a machine without the 3-D engine
# (POMREL_NO_RETAINED_MODE=1): no default mesh is loaded and nothing is said
# about it, the transform page lists no 3-D transform, and a 2-D transform
# chosen and scrubbed with real clicks works as ever.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
export POMREL_NO_RETAINED_MODE=1
workbench_start
sleep 1

sheet_open ctrl+t
e2e_wait_log 'effects: no retained-mode object: 3-D transforms are off'
e2e_wait_log 'effects: input B: .*defaultb\.png'
sheet_click_tab 2
e2e_wait_log 'transforms: row 0 ".*" chosen: created'
grep -oE 'transforms: listed row [0-9]+: ".*"' "$E2E_LOG" | sed -E 's/.*: "(.*)"/\1/' > "$E2E_WORK/listed.txt"
for name in Explode Twist "Mesh Ripple" Melt Spin "Height Field" "Image Cube" Morph Shape "Test Fake Mesh"; do
  grep -qxF "$name" "$E2E_WORK/listed.txt" && e2e_fail "the 3-D transform \"$name\" is listed"
done
grep -qxF Wipe "$E2E_WORK/listed.txt" || e2e_fail "Wipe is not listed"
e2e_log_has 'effects: mesh [AB]:|default mesh' && e2e_fail "a default mesh was loaded or reported"

sheet_click 40 8
e2e_type "Wipe"
e2e_wait_log 'transforms: row [0-9]+ "Wipe" chosen: created, animated'
sleep 0.5
view_shot "$E2E_WORK/wipe-0.png"
read -r x0 y0 < <(sheet_point 8 56)
read -r xm ym < <(sheet_point 49 56)
e2e_drag "$x0" "$y0" "$xm" "$ym" 12
e2e_wait_log 'transforms: slider code 5: position'
sleep 0.5
view_shot "$E2E_WORK/wipe-moved.png"
[ "$(e2e_pixels_differing "$E2E_WORK/wipe-0.png" "$E2E_WORK/wipe-moved.png")" != 0 ] ||
  e2e_fail "the slider did not change the 2-D picture"

closings=$(sheet_closings)
sheet_click_cancel
sheet_wait_closed "$closings" >/dev/null
echo "PASS"
