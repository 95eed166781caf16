#!/usr/bin/env bash
# The transform page with real clicks and keys over a paused Olmo.mpg: the
# list holds every built-in 2-D transform by name, sorted; typing a name in
# it chooses that transform and the view repaints; the slider dragged to the
# middle (and set exactly with the arrow keys) shows the half-way picture;
# ">>" with the duration typed as 2.5 runs about 2.5 s and ends at 500;
# "bounce" runs until Space; "settings" opens the property frame whose
# Apply repaints the view with the new direction; "save" writes a PNG that
# reads back as the view shows; "open" image A with a text file gives the
# load failure in its exact words; the next opening chooses the same row.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
workbench_start
sleep 1

differ() { [ "$(e2e_pixels_differing "$1" "$2")" != 0 ]; }
# The last position the page gave the slider.
slider_pos() { grep -oE 'transforms: slider code [0-9]+: position -?[0-9]+' "$E2E_LOG" | tail -n 1 | sed 's/.* //'; }

sheet_open ctrl+t
sheet_click_tab 2
e2e_wait_log 'transforms: [0-9]+ transforms found, [0-9]+ listed, row 0 remembered'
e2e_wait_log 'transforms: row 0 ".*" chosen: created'
e2e_shot "$E2E_WORK/page.png"

# Every built-in 2-D transform is listed by its name, and the list is sorted.
grep -oE 'transforms: listed row [0-9]+: ".*"' "$E2E_LOG" | sed -E 's/.*: "(.*)"/\1/' > "$E2E_WORK/listed.txt"
sort -f -c "$E2E_WORK/listed.txt" || e2e_fail "the list is not sorted: $(tr '\n' ',' < "$E2E_WORK/listed.txt")"
for name in Gradient Crossfade Wipe "Zig Zag" "Clock Wipe" "Chroma Key" Invert "Brightness and Contrast"; do
  grep -qxF "$name" "$E2E_WORK/listed.txt" || e2e_fail "\"$name\" is not listed"
done
[ "$(wc -l < "$E2E_WORK/listed.txt")" -ge 77 ] || e2e_fail "only $(wc -l < "$E2E_WORK/listed.txt") transforms listed"

# Typing a name in the list chooses it.
sheet_click 40 8
e2e_type "Wipe"
e2e_wait_log 'transforms: row [0-9]+ "Wipe" chosen: created, animated'
wipe_row=$(grep -oE 'transforms: row [0-9]+ "Wipe" chosen' "$E2E_LOG" | tail -n 1 | awk '{print $3}')
sleep 0.5
view_shot "$E2E_WORK/wipe-0.png"

# The slider: dragged to the middle of its track, then set exactly with
# the arrow keys; the view shows the transform's own picture at 0.5.
read -r x0 y0 < <(sheet_point 8 56)
read -r xm ym < <(sheet_point 49 56)
e2e_drag "$x0" "$y0" "$xm" "$ym" 12
e2e_wait_log 'transforms: slider code 5: position'
pos=$(slider_pos)
e2e_note "the drag left the slider at $pos"
while [ "$pos" -lt 250 ]; do e2e_key Right; pos=$(slider_pos); done
while [ "$pos" -gt 250 ]; do e2e_key Left; pos=$(slider_pos); done
sleep 0.3
view_shot "$E2E_WORK/wipe-half.png"
differ "$E2E_WORK/wipe-0.png" "$E2E_WORK/wipe-half.png" || e2e_fail "the middle of the slider shows the start"
e2e_drive expect 0.5 "$E2E_WORK/expected-half.png" Wipe
d=$(e2e_pixels_differing "$E2E_WORK/wipe-half.png" "$E2E_WORK/expected-half.png")
[ "$d" = 0 ] || e2e_fail "the view at the middle of the slider is not the transform at 0.5 ($d pixels differ)"

# Another choice repaints the view, from the start of the new transform;
# choosing Wipe again shows its start.
sheet_click 40 8
sleep 1.2  # the list's type-ahead starts afresh
e2e_type "Invert"
e2e_wait_log 'transforms: row [0-9]+ "Invert" chosen: created, animated'
sleep 0.5
view_shot "$E2E_WORK/invert.png"
differ "$E2E_WORK/wipe-half.png" "$E2E_WORK/invert.png" || e2e_fail "choosing Invert did not repaint the view"
sleep 1.2
e2e_type "Wipe"
e2e_wait_log "transforms: row $wipe_row \"Wipe\" chosen: created, animated"
sleep 0.5
view_shot "$E2E_WORK/wipe-again.png"
differ "$E2E_WORK/wipe-0.png" "$E2E_WORK/wipe-again.png" && e2e_fail "Wipe chosen again does not show its start"

# The slider to the middle again: a drag, then the arrow keys.
slider_to_middle() {
  e2e_drag "$x0" "$y0" "$xm" "$ym" 12
  sleep 0.3
  pos=$(slider_pos)
  while [ "$pos" -lt 250 ]; do e2e_key Right; pos=$(slider_pos); done
  while [ "$pos" -gt 250 ]; do e2e_key Left; pos=$(slider_pos); done
  sleep 0.3
}
animations() { e2e_log_count 'transforms: animation over: '; }

# ">>" with the duration typed as 2.5 (the box takes digits only: the
# figures around the point are replaced).
sheet_click 60 105
e2e_key Home Delete
e2e_type 2
e2e_key End BackSpace
e2e_type 5
before=$(animations)
sheet_click 73 71
e2e_until 15 "the animation to end" sh -c "[ \$(grep -cE 'transforms: animation over: ' '$E2E_LOG') -gt $before ]"
line=$(grep -E 'effects: animation .* over ' "$E2E_LOG" | tail -n 1)
e2e_note "$line"
grep -qE 'over 2\.500 s' <<<"$line" || e2e_fail "the animation did not take the typed duration: $line"
ms=$(sed -E 's/.* in ([0-9]+) ms.*/\1/' <<<"$line")
[ "$ms" -ge 2400 ] && [ "$ms" -lt 10000 ] || e2e_fail "a 2.5 s animation took $ms ms"
e2e_log_has 'transforms: animation over: slider at 500, progress 1\.000' || e2e_fail "the animation did not end at 500"

# "bounce" runs until the space key.
sheet_click 10 104
before=$(animations)
sheet_click 73 71
sleep 6
[ "$(animations)" = "$before" ] || e2e_fail "a bouncing animation ended by itself"
e2e_key space
e2e_until 10 "the bounce to stop" sh -c "[ \$(grep -cE 'transforms: animation over: ' '$E2E_LOG') -gt $before ]"

# "settings": the property frame; a new direction shows after Apply.
slider_to_middle
view_shot "$E2E_WORK/before-settings.png"
sheet_click 18 119
frame=$(e2e_wait_window '^Testing$' 10)
e2e_wait_log 'properties: property frame button "Apply" at '
read -r dx dy dw dh < <(grep -oE 'property frame field "Direction" at [0-9-]+ [0-9-]+ [0-9]+ [0-9]+' "$E2E_LOG" | tail -n 1 | awk '{print $6, $7, $8, $9}')
read -r ax ay aw ah < <(grep -oE 'property frame button "Apply" at [0-9-]+ [0-9-]+ [0-9]+ [0-9]+' "$E2E_LOG" | tail -n 1 | awk '{print $6, $7, $8, $9}')
e2e_click $((dx + dw / 2)) $((dy + dh / 2))
sleep 0.5
e2e_key Down Return
e2e_shot "$E2E_WORK/frame.png" "$frame"
e2e_click $((ax + aw / 2)) $((ay + ah / 2))
e2e_wait_log 'properties: property frame "Testing": applied'
sleep 0.5
view_shot "$E2E_WORK/after-apply.png"
differ "$E2E_WORK/before-settings.png" "$E2E_WORK/after-apply.png" || e2e_fail "Apply did not show the new direction"
e2e_focus "$frame"
e2e_key Return
e2e_wait_log 'properties: property frame "Testing" closed'

# "save" writes what the view shows.
sleep 0.5
view_shot "$E2E_WORK/shown.png"
sheet_click 48 119
sleep 1
e2e_type "$E2E_WORK/saved.png"
e2e_key Return
e2e_wait_log "transforms: view saved as $E2E_WORK/saved.png"
convert "$E2E_WORK/saved.png" -alpha off "$E2E_WORK/saved-rgb.png"
d=$(e2e_pixels_differing "$E2E_WORK/saved-rgb.png" "$E2E_WORK/shown.png")
[ "$d" = 0 ] || e2e_fail "the saved PNG is not what the view shows ($d pixels differ)"

# "open" image A with a file that is no image: the load failure in its words.
echo "these are words, not pixels" > "$E2E_RUN/notes.png"
sheet_click 78 119
sleep 0.5
e2e_key Down Return
sleep 1
e2e_type "$E2E_RUN/notes.png"
e2e_key Return
e2e_wait_log 'pomrel info message: [^:]*: Load surface returned error 0x[0-9a-f]{8}  Line: [0-9]+  File: TavrinPageTransform\.$' 10
sleep 0.5
e2e_key Return

# "close", and the next opening chooses Wipe again, with bounce.
closings=$(sheet_closings)
sheet_click_close
line=$(sheet_wait_closed "$closings")
grep -q 'page 2' <<<"$line" || e2e_fail "the sheet did not remember the transform page: $line"
e2e_focus "$win"
sheet_open ctrl+t
e2e_wait_log "transforms: [0-9]+ transforms found, [0-9]+ listed, row $wipe_row remembered"
e2e_until 10 "Wipe chosen at the opening" sh -c "[ \$(grep -cE 'transforms: row $wipe_row \"Wipe\" chosen: created' '$E2E_LOG') -ge 3 ]"
e2e_shot "$E2E_WORK/reopened.png"
sheet_click_cancel
