#!/usr/bin/env bash
# The 3-D scene in the real program, with real clicks and drags: Explode
# chosen on the transform page runs on the default mesh A (loaded at the
# first opening) over the scene's dark blue background; the slider moves its
# pieces; a left drag to the right turns the mesh (the near side goes left:
# about +y by a negative angle), a right drag up takes it away (smaller on
# the screen), a Ctrl+left drag swings the light (other shades, same
# outline); a transform whose output leaves its bounds shows one "Bounds
# reporting error." box; "open" mesh A with a file holding a top-level frame
# tells "X file read error." once.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
workbench_start
sleep 1

differ() { [ "$(e2e_pixels_differing "$1" "$2")" != 0 ]; }
# Pixels that are not the background (red 0, green 0, blue 0.15): the mesh.
mesh_mask() { convert "$1" -alpha off -fx "(r > 0.03 || g > 0.03 || abs(b - 0.149) > 0.03) ? 1 : 0" "$2"; }
mesh_share() { convert "$1" -format '%[fx:mean]' info:; }
slider_pos() { grep -oE 'transforms: slider code [0-9]+: position -?[0-9]+' "$E2E_LOG" | tail -n 1 | sed 's/.* //'; }
# A drag over the view with button and keys held (xdotool key names).
view_drag() {
  local button=$1 keys=$2 x1=$3 y1=$4 x2=$5 y2=$6 i
  xdotool mousemove --sync "$x1" "$y1"
  [ -n "$keys" ] && xdotool keydown "$keys"
  xdotool mousedown "$button"
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((x1 + (x2 - x1) * i / 8)) $((y1 + (y2 - y1) * i / 8))
    sleep 0.05
  done
  xdotool mouseup "$button"
  [ -n "$keys" ] && xdotool keyup "$keys"
  xdotool mousemove --sync $((x2 + 1)) $((y2 + 1))  # a move with the button up ends the drag
  sleep 0.5
}

sheet_open ctrl+t
e2e_wait_log 'effects: mesh A: .*defaulta\.x, [0-9]+ faces'
e2e_wait_log 'effects: mesh B: .*defaultb\.x, [0-9]+ faces'
sheet_click_tab 2
e2e_wait_log 'transforms: row 0 ".*" chosen: created'
grep -qE 'transforms: listed row [0-9]+: "Explode"' "$E2E_LOG" || e2e_fail "Explode is not listed"

sheet_click 40 8
e2e_type "Explode"
e2e_wait_log 'transforms: row [0-9]+ "Explode" chosen: created, animated'
sleep 0.5
view_shot "$E2E_WORK/explode-0.png"
mesh_mask "$E2E_WORK/explode-0.png" "$E2E_WORK/mask-0.png"
share=$(mesh_share "$E2E_WORK/mask-0.png")
e2e_note "the mesh covers $share of the view"
awk "BEGIN { exit !($share > 0.03 && $share < 0.9) }" || e2e_fail "no mesh on the background ($share of the view)"

# The slider dragged along moves the pieces.
read -r x0 y0 < <(sheet_point 8 56)
read -r xm ym < <(sheet_point 60 56)
e2e_drag "$x0" "$y0" "$xm" "$ym" 12
e2e_wait_log 'transforms: slider code 5: position'
sleep 0.5
e2e_note "slider at $(slider_pos)"
view_shot "$E2E_WORK/explode-moved.png"
differ "$E2E_WORK/explode-0.png" "$E2E_WORK/explode-moved.png" || e2e_fail "the slider did not change the picture"
# Back to the start, where the mesh is whole.
e2e_drag "$xm" "$ym" $((x0 - 20)) "$y0" 12
sleep 0.5
[ "$(slider_pos)" = 0 ] || e2e_fail "the slider did not go back to 0 ($(slider_pos))"
view_shot "$E2E_WORK/start.png"

view_rect
cx=$((VX + VW / 2)) cy=$((VY + VH / 2))

# A left drag to the right turns the mesh: about +y by a negative angle.
view_drag 1 "" $((cx - 60)) "$cy" $((cx + 60)) "$cy"
e2e_wait_log 'effects: navigation: mesh turned about'
turns=$(grep -oE 'effects: navigation: mesh turned about \([-0-9., ]+\) rate [0-9.]+' "$E2E_LOG")
e2e_note "$(wc -l <<<"$turns") turns, the first: $(head -n 1 <<<"$turns")"
grep -qvE 'about \(0\.000, -1\.000, 0\.000\) rate 0\.[0-9]+' <<<"$turns" &&
  e2e_fail "a rightward drag turned about another axis: $turns"
view_shot "$E2E_WORK/turned.png"
differ "$E2E_WORK/start.png" "$E2E_WORK/turned.png" || e2e_fail "the left drag did not turn the mesh on the screen"

# A right drag up takes it away: it is smaller.
mesh_mask "$E2E_WORK/turned.png" "$E2E_WORK/mask-turned.png"
near=$(mesh_share "$E2E_WORK/mask-turned.png")
view_drag 3 "" "$cx" $((cy + 40)) "$cx" $((cy - 20))
e2e_wait_log 'effects: navigation: mesh moved along \(0\.000, 0\.000, -[0-9.]+\)'
view_shot "$E2E_WORK/away.png"
mesh_mask "$E2E_WORK/away.png" "$E2E_WORK/mask-away.png"
far=$(mesh_share "$E2E_WORK/mask-away.png")
e2e_note "the mesh covered $near of the view, after the dolly $far"
awk "BEGIN { exit !($far > 0 && $far < $near * 0.8) }" || e2e_fail "a right drag up did not make the mesh smaller ($near -> $far)"

# Ctrl with a left drag swings the light: other shades, the same outline.
view_drag 1 ctrl $((cx - 50)) "$cy" $((cx + 50)) $((cy + 30))
e2e_wait_log 'effects: navigation: light turned about'
view_shot "$E2E_WORK/lit.png"
differ "$E2E_WORK/away.png" "$E2E_WORK/lit.png" || e2e_fail "Ctrl+drag did not change the lighting"
mesh_mask "$E2E_WORK/lit.png" "$E2E_WORK/mask-lit.png"
d=$(e2e_pixels_differing "$E2E_WORK/mask-away.png" "$E2E_WORK/mask-lit.png")
[ "$d" = 0 ] || e2e_fail "Ctrl+drag moved the outline ($d pixels)"

# "open" mesh A with a file holding a top-level frame: told once.
cat > "$E2E_RUN/framed.x" <<'EOF'
xof 0302txt 0032
Frame holder {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;; }
  Mesh inner { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
}
EOF
sheet_click 78 119
sleep 0.5
e2e_key Down Down Down Return
sleep 1
e2e_type "$E2E_RUN/framed.x"
e2e_key Return
e2e_wait_log 'pomrel info message: X file read error\.: Non-Meshbuilder X file object found\. Not supported by this tool\.' 10
sleep 0.5
e2e_key Return
sleep 1
[ "$(e2e_log_count 'X file read error')" = 1 ] || e2e_fail "the read error was told $(e2e_log_count 'X file read error') times"
e2e_wait_log 'effects: mesh A: .*framed\.x, 0 faces'

# A transform whose output leaves its bounds: one box, each exceeded limit
# on a line of its own.
e2e_drive fakemesh -0.5 -0.5 -2 1.5 0.5 0
echo "select Test Fake Mesh" > "$E2E_DRIVER"  # not e2e_drive: it ends only once the box is answered
e2e_wait_log 'pomrel info message: Bounds reporting error\.: Minimum Z bound exceeded\.$' 10
next=$(grep -A1 -E 'message: Bounds reporting error\.' "$E2E_LOG" | sed -n 2p)
[ "$next" = "Maximum X bound exceeded." ] || e2e_fail "the second line of the bounds box is \"$next\""
box=$(e2e_wait_window '^Bounds reporting error\.$' 10)
e2e_shot "$E2E_WORK/bounds-box.png" "$box"
e2e_focus "$box"
e2e_key Return
e2e_wait_log 'driver: done select Test Fake Mesh'
sleep 1
[ "$(e2e_log_count 'Bounds reporting error')" = 1 ] || e2e_fail "$(e2e_log_count 'Bounds reporting error') bounds boxes"
view_shot "$E2E_WORK/fake-mesh.png"
mesh_mask "$E2E_WORK/fake-mesh.png" "$E2E_WORK/mask-fake.png"
awk "BEGIN { exit !($(mesh_share "$E2E_WORK/mask-fake.png") > 0.0005) }" || e2e_fail "the mesh beyond its bounds is not drawn"  # far off after the dolly, but there

closings=$(sheet_closings)
sheet_click_cancel
sheet_wait_closed "$closings" >/dev/null
echo "PASS"
