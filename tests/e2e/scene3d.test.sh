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

differ() { [ "$(e2e_pixels_differing "$1" "$2")" != 0 ]; }
# Pixels that are not the background (red 0, green 0, blue 0.15): the mesh.
mesh_mask() { convert "$1" -alpha off -fx "(r > 0.03 || g > 0.03 || abs(b - 0.149) > 0.03) ? 1 : 0" "$2"; }
mesh_share() { convert "$1" -format '%[fx:mean]' info:; }
# Drags the slider from (x1, y1) to (x2, y2); once the view shows where it
# was left, sets SLIDER to that position.
slider_drag() {
  local mark ended
  mark=$(e2e_mark)
  e2e_drag "$1" "$2" "$3" "$4" 12
  ended=$(e2e_wait_event_number scrolled '^1087 end-track -?[0-9]+$' 10 "$mark")
  SLIDER=$(_e2e_find_event scrolled '' $((ended - 1)) | cut -d' ' -f4)
  e2e_wait_event effects '^output ' 10 "$ended" >/dev/null
}
# A drag over the view with button and keys held (xdotool key names); ends
# once the view has painted what the last move did, and sets MOVED to the
# events' number before the drag.
view_drag() {
  local button=$1 keys=$2 x1=$3 y1=$4 x2=$5 y2=$6 i
  MOVED=$(e2e_mark)
  e2e_move "$x1" "$y1"
  [ -n "$keys" ] && xdotool keydown "$keys"
  xdotool mousedown "$button"
  for i in 1 2 3 4 5 6 7 8; do e2e_move $((x1 + (x2 - x1) * i / 8)) $((y1 + (y2 - y1) * i / 8)); done
  xdotool mouseup "$button"
  [ -n "$keys" ] && xdotool keyup "$keys"
  e2e_move $((x2 + 1)) $((y2 + 1))  # a move with the button up ends the drag
  # That move reaches the view after every move with the button held.
  local end=$((SECONDS + 10)) held free
  while :; do
    held=$(e2e_last_event modal-mouse ' flags [1-9][0-9]*$' "$MOVED")
    free=$(e2e_last_event modal-mouse ' flags 0$' "$held")
    [ "$held" -gt 0 ] && [ "$free" -gt 0 ] && break
    [ $SECONDS -ge $end ] && e2e_fail "the drag did not reach the view"
    sleep 0.05
  done
  local last
  last=$(e2e_last_event navigated '' "$MOVED")
  [ "$last" -gt 0 ] || e2e_fail "the drag did not navigate"
  e2e_wait_event effects '^output ' 10 "$last" >/dev/null
}

sheet_open ctrl+t
e2e_wait_event input '^mesh A .*defaulta\.x: [0-9]+ faces$' 10 "$SHEET_MARK" >/dev/null
e2e_wait_event input '^mesh B .*defaultb\.x: [0-9]+ faces$' 10 "$SHEET_MARK" >/dev/null
mark=$(e2e_mark)
sheet_click_tab 2
e2e_wait_event chosen '^0 .*: created' 10 "$mark" >/dev/null
e2e_has_event listed '^[0-9]+ Explode$' "$mark" || e2e_fail "Explode is not listed"

# Chosen by typing its name; the view is painted as it is chosen.
sheet_click 40 8
mark=$(e2e_mark)
e2e_type "Explode"
e2e_wait_event chosen '^[0-9]+ Explode: created, animated$' 10 "$mark" >/dev/null
view_shot "$E2E_WORK/explode-0.png"
mesh_mask "$E2E_WORK/explode-0.png" "$E2E_WORK/mask-0.png"
share=$(mesh_share "$E2E_WORK/mask-0.png")
e2e_note "the mesh covers $share of the view"
awk "BEGIN { exit !($share > 0.03 && $share < 0.9) }" || e2e_fail "no mesh on the background ($share of the view)"

# The slider dragged along moves the pieces.
read -r x0 y0 < <(sheet_point 8 56)
read -r xm ym < <(sheet_point 60 56)
slider_drag "$x0" "$y0" "$xm" "$ym"
e2e_note "slider at $SLIDER"
view_shot "$E2E_WORK/explode-moved.png"
differ "$E2E_WORK/explode-0.png" "$E2E_WORK/explode-moved.png" || e2e_fail "the slider did not change the picture"
# Back to the start, where the mesh is whole.
slider_drag "$xm" "$ym" $((x0 - 20)) "$y0"
[ "$SLIDER" = 0 ] || e2e_fail "the slider did not go back to 0 ($SLIDER)"
view_shot "$E2E_WORK/start.png"

view_rect
cx=$((VX + VW / 2)) cy=$((VY + VH / 2))

# A left drag to the right turns the mesh: about +y by a negative angle.
view_drag 1 "" $((cx - 60)) "$cy" $((cx + 60)) "$cy"
turns=$(_e2e_events navigated '^mesh turned about ' "$MOVED" | cut -d' ' -f2-)
[ -n "$turns" ] || e2e_fail "a left drag did not turn the mesh"
e2e_note "$(wc -l <<<"$turns") turns, the first: $(head -n 1 <<<"$turns")"
grep -qvE '^mesh turned about 0\.000,-1\.000,0\.000 rate 0\.[0-9]+$' <<<"$turns" &&
  e2e_fail "a rightward drag turned about another axis: $turns"
view_shot "$E2E_WORK/turned.png"
differ "$E2E_WORK/start.png" "$E2E_WORK/turned.png" || e2e_fail "the left drag did not turn the mesh on the screen"

# A right drag up takes it away: it is smaller.
mesh_mask "$E2E_WORK/turned.png" "$E2E_WORK/mask-turned.png"
near=$(mesh_share "$E2E_WORK/mask-turned.png")
view_drag 3 "" "$cx" $((cy + 40)) "$cx" $((cy - 20))
e2e_has_event navigated '^mesh moved along 0\.000,0\.000,-[0-9.]+ ' "$MOVED" || e2e_fail "a right drag up did not move the mesh away"
view_shot "$E2E_WORK/away.png"
mesh_mask "$E2E_WORK/away.png" "$E2E_WORK/mask-away.png"
far=$(mesh_share "$E2E_WORK/mask-away.png")
e2e_note "the mesh covered $near of the view, after the dolly $far"
awk "BEGIN { exit !($far > 0 && $far < $near * 0.8) }" || e2e_fail "a right drag up did not make the mesh smaller ($near -> $far)"

# Ctrl with a left drag swings the light: other shades, the same outline.
view_drag 1 ctrl $((cx - 50)) "$cy" $((cx + 50)) $((cy + 30))
e2e_has_event navigated '^light turned about ' "$MOVED" || e2e_fail "Ctrl+drag did not turn the light"
view_shot "$E2E_WORK/lit.png"
differ "$E2E_WORK/away.png" "$E2E_WORK/lit.png" || e2e_fail "Ctrl+drag did not change the lighting"
mesh_mask "$E2E_WORK/lit.png" "$E2E_WORK/mask-lit.png"
d=$(e2e_pixels_differing "$E2E_WORK/mask-away.png" "$E2E_WORK/mask-lit.png")
[ "$d" = 0 ] || e2e_fail "Ctrl+drag moved the outline ($d pixels)"

# "open" mesh A with a file holding a top-level frame: told once.
cat > "$E2E_RUN/framed.x" <<'X'
xof 0302txt 0032
Frame holder {
  FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;; }
  Mesh inner { 3; 0.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;; 1; 3;0,1,2;; }
}
X
opened=$(e2e_mark)
sheet_click 78 119
e2e_window menu "" 5 "$opened" >/dev/null
e2e_key Down Down Down Return
dialog=$(e2e_window file-dialog "" 10 "$opened")
e2e_focus "$dialog"
e2e_type "$E2E_RUN/framed.x"
e2e_key Return
box=$(e2e_wait_event message \
  '^0x[0-9a-f]+ X file read error\.: Non-Meshbuilder X file object found\. Not supported by this tool\.$' 10 "$opened" | cut -d' ' -f1)
e2e_focus "$box"
e2e_key Return
e2e_wait_event input '^mesh A .*framed\.x: 0 faces$' 10 "$opened" >/dev/null

# A transform whose output leaves its bounds: one box, each exceeded limit
# on a line of its own.
e2e_drive fakemesh -0.5 -0.5 -2 1.5 0.5 0
selecting=$(e2e_mark)
echo "select Test Fake Mesh" > "$E2E_DRIVER"  # not e2e_drive: it ends only once the box is answered
box=$(e2e_wait_event message \
  ' Bounds reporting error\.: Minimum Z bound exceeded\. Maximum X bound exceeded\. ?$' 10 "$selecting" | cut -d' ' -f1)
# The event has the box's lines joined; the log keeps its text as shown.
next=$(grep -A1 -E 'message: Bounds reporting error\.' "$E2E_LOG" | sed -n 2p)
[ "$next" = "Maximum X bound exceeded." ] || e2e_fail "the second line of the bounds box is \"$next\""
e2e_shot "$E2E_WORK/bounds-box.png" "$box"
answered=$(e2e_mark)
e2e_focus "$box"
e2e_key Return
e2e_wait_event driver '^done select Test Fake Mesh$' 10 "$selecting" >/dev/null
e2e_wait_event effects '^output ' 10 "$answered" >/dev/null
[ "$(e2e_count_events message ' Bounds reporting error\.: ')" = 1 ] ||
  e2e_fail "$(e2e_count_events message ' Bounds reporting error\.: ') bounds boxes"
[ "$(e2e_count_events message ' X file read error\.: ')" = 1 ] ||
  e2e_fail "the read error was told $(e2e_count_events message ' X file read error\.: ') times"
view_shot "$E2E_WORK/fake-mesh.png"
mesh_mask "$E2E_WORK/fake-mesh.png" "$E2E_WORK/mask-fake.png"
awk "BEGIN { exit !($(mesh_share "$E2E_WORK/mask-fake.png") > 0.0005) }" || e2e_fail "the mesh beyond its bounds is not drawn"  # far off after the dolly, but there

closings=$(sheet_closings)
sheet_click_cancel
sheet_wait_closed "$closings" >/dev/null
echo "PASS"
