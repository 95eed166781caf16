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

differ() { [ "$(e2e_pixels_differing "$1" "$2")" != 0 ]; }
# The list's type-ahead takes a new name once the toolkit's keyboard
# interval (0.4 s) has passed since the last key it handled: nothing tells
# when, so the test lets that time pass after the last choice was told.
typeahead_pause() { sleep 0.6; }
# Waits until the slider (control 1087) has ended the move that followed
# mark and the view has painted it; sets SLIDER to where it stands.
slider_settled() {
  local ended
  ended=$(e2e_wait_event_number scrolled '^1087 end-track -?[0-9]+$' 10 "$1")
  SLIDER=$(_e2e_find_event scrolled '' $((ended - 1)) | cut -d' ' -f4)
  e2e_wait_event effects '^output ' 10 "$ended" >/dev/null
}
# One arrow key on the slider, and its outcome on the screen.
slider_key() {
  local mark
  mark=$(e2e_mark)
  e2e_key "$1"
  slider_settled "$mark"
}

mark=$(e2e_mark)
sheet_open ctrl+t
sheet_click_tab 2
e2e_wait_event transforms '^[0-9]+ listed, row 0 remembered$' 10 "$mark" >/dev/null
e2e_wait_event chosen '^0 .*: created' 10 "$mark" >/dev/null
e2e_shot "$E2E_WORK/page.png"

# Every built-in 2-D transform is listed by its name, and the list is sorted.
_e2e_events listed '' "$mark" | cut -d' ' -f3- > "$E2E_WORK/listed.txt"
sort -f -c "$E2E_WORK/listed.txt" || e2e_fail "the list is not sorted: $(tr '\n' ',' < "$E2E_WORK/listed.txt")"
for name in Gradient Crossfade Wipe "Zig Zag" "Clock Wipe" "Chroma Key" Invert "Brightness and Contrast"; do
  grep -qxF "$name" "$E2E_WORK/listed.txt" || e2e_fail "\"$name\" is not listed"
done
[ "$(wc -l < "$E2E_WORK/listed.txt")" -ge 77 ] || e2e_fail "only $(wc -l < "$E2E_WORK/listed.txt") transforms listed"

# Typing a name in the list chooses it; the view is painted as it is chosen.
sheet_click 40 8
mark=$(e2e_mark)
e2e_type "Wipe"
wipe_row=$(e2e_wait_event chosen '^[0-9]+ Wipe: created, animated$' 10 "$mark" | cut -d' ' -f1)
view_shot "$E2E_WORK/wipe-0.png"

# The slider: dragged to the middle of its track, then set exactly with
# the arrow keys; the view shows the transform's own picture at 0.5.
read -r x0 y0 < <(sheet_point 8 56)
read -r xm ym < <(sheet_point 49 56)
slider_to_middle() {
  local mark
  mark=$(e2e_mark)
  e2e_drag "$x0" "$y0" "$xm" "$ym" 12
  slider_settled "$mark"
  e2e_note "the drag left the slider at $SLIDER"
  while [ "$SLIDER" -lt 250 ]; do slider_key Right; done
  while [ "$SLIDER" -gt 250 ]; do slider_key Left; done
}
slider_to_middle
view_shot "$E2E_WORK/wipe-half.png"
differ "$E2E_WORK/wipe-0.png" "$E2E_WORK/wipe-half.png" || e2e_fail "the middle of the slider shows the start"
e2e_drive expect 0.5 "$E2E_WORK/expected-half.png" Wipe
d=$(e2e_pixels_differing "$E2E_WORK/wipe-half.png" "$E2E_WORK/expected-half.png")
[ "$d" = 0 ] || e2e_fail "the view at the middle of the slider is not the transform at 0.5 ($d pixels differ)"

# Another choice repaints the view, from the start of the new transform;
# choosing Wipe again shows its start.
sheet_click 40 8
typeahead_pause
mark=$(e2e_mark)
e2e_type "Invert"
e2e_wait_event chosen '^[0-9]+ Invert: created, animated$' 10 "$mark" >/dev/null
view_shot "$E2E_WORK/invert.png"
differ "$E2E_WORK/wipe-half.png" "$E2E_WORK/invert.png" || e2e_fail "choosing Invert did not repaint the view"
typeahead_pause
mark=$(e2e_mark)
e2e_type "Wipe"
e2e_wait_event chosen "^$wipe_row Wipe: created, animated\$" 10 "$mark" >/dev/null
view_shot "$E2E_WORK/wipe-again.png"
differ "$E2E_WORK/wipe-0.png" "$E2E_WORK/wipe-again.png" && e2e_fail "Wipe chosen again does not show its start"

# ">>" with the duration typed as 2.5 (the box takes digits only: the
# figures around the point are replaced).
sheet_click 60 105
e2e_key Home Delete
e2e_type 2
e2e_key End BackSpace
e2e_type 5
mark=$(e2e_mark)
clicked=$(date +%s%N)
sheet_click 73 71
# The typed duration is the one the animation runs over.
e2e_wait_event animation '^started forward over 2\.500 s$' 5 "$mark" >/dev/null
e2e_note "$(e2e_wait_event animation '^forward ' 15 "$mark") frames"
# From the click to the run's end: no shorter than the run, and not much longer.
ms=$(( ($(date +%s%N) - clicked) / 1000000 ))
[ "$ms" -ge 2400 ] && [ "$ms" -lt 10000 ] || e2e_fail "a 2.5 s animation took $ms ms"
[ "$(e2e_wait_event animation '^over: ' 5 "$mark")" = "over: slider at 500, progress 1.000" ] ||
  e2e_fail "the animation did not end at 500: $(e2e_wait_event animation '^over: ' 5 "$mark")"

# "bounce" runs until the space key: after its first run it turns round.
sheet_click 10 104
mark=$(e2e_mark)
sheet_click 73 71
first=$(e2e_wait_event_number animation '^forward ' 15 "$mark")
e2e_wait_event animation '^started backward ' 5 "$first" >/dev/null
e2e_has_event animation '^over: ' "$mark" && e2e_fail "a bouncing animation ended by itself"
e2e_key space
e2e_wait_event animation '^over: ' 10 "$mark" >/dev/null

# "settings": the property frame; a new direction shows after Apply.
slider_to_middle
view_shot "$E2E_WORK/before-settings.png"
mark=$(e2e_mark)
sheet_click 18 119
frame=$(e2e_window property-frame '^Testing$' 10 "$mark")
read -r dx dy dw dh < <(e2e_wait_event control '^Direction at ' 10 "$mark" | cut -d' ' -f3-)
read -r ax ay aw ah < <(e2e_wait_event control '^Apply at ' 10 "$mark" | cut -d' ' -f3-)
e2e_click $((dx + dw / 2)) $((dy + dh / 2))
e2e_window list "" 5 "$mark" >/dev/null
e2e_key Down Return
e2e_shot "$E2E_WORK/frame.png" "$frame"
mark=$(e2e_mark)
e2e_click $((ax + aw / 2)) $((ay + ah / 2))
applied=$(e2e_wait_event_number applied '^Testing$' 10 "$mark")
e2e_wait_event effects '^output ' 10 "$applied" >/dev/null
view_shot "$E2E_WORK/after-apply.png"
differ "$E2E_WORK/before-settings.png" "$E2E_WORK/after-apply.png" || e2e_fail "Apply did not show the new direction"
e2e_focus "$frame"
e2e_key Return
e2e_wait_hidden "$frame" 10 "$mark"

# "save" writes what the view shows.
view_shot "$E2E_WORK/shown.png"
mark=$(e2e_mark)
sheet_click 48 119
dialog=$(e2e_window file-dialog "" 10 "$mark")
e2e_focus "$dialog"
e2e_type "$E2E_WORK/saved.png"
e2e_key Return
e2e_wait_event saved "^$E2E_WORK/saved\.png\$" 10 "$mark" >/dev/null
convert "$E2E_WORK/saved.png" -alpha off "$E2E_WORK/saved-rgb.png"
d=$(e2e_pixels_differing "$E2E_WORK/saved-rgb.png" "$E2E_WORK/shown.png")
[ "$d" = 0 ] || e2e_fail "the saved PNG is not what the view shows ($d pixels differ)"

# "open" image A with a file that is no image: the load failure in its words.
echo "these are words, not pixels" > "$E2E_RUN/notes.png"
mark=$(e2e_mark)
sheet_click 78 119
e2e_window menu "" 5 "$mark" >/dev/null
e2e_key Down Return
dialog=$(e2e_window file-dialog "" 10 "$mark")
e2e_focus "$dialog"
e2e_type "$E2E_RUN/notes.png"
e2e_key Return
box=$(e2e_wait_event message \
  '^0x[0-9a-f]+ [^:]*: Load surface returned error 0x[0-9a-f]{8}  Line: [0-9]+  File: TavrinPageTransform\. ?$' 10 "$mark" |
  cut -d' ' -f1)
e2e_focus "$box"
e2e_key Return
e2e_wait_hidden "$box" 10 "$mark"

# "close", and the next opening chooses Wipe again, with bounce.
closings=$(sheet_closings)
sheet_click_close
line=$(sheet_wait_closed "$closings")
grep -q 'page 2' <<<"$line" || e2e_fail "the sheet did not remember the transform page: $line"
e2e_focus "$win"
sheet_open ctrl+t
e2e_wait_event transforms "^[0-9]+ listed, row $wipe_row remembered\$" 10 "$SHEET_MARK" >/dev/null
e2e_wait_event chosen "^$wipe_row Wipe: created" 10 "$SHEET_MARK" >/dev/null
e2e_shot "$E2E_WORK/reopened.png"
closings=$(sheet_closings)
sheet_click_cancel
sheet_wait_closed "$closings" >/dev/null
echo "PASS"
