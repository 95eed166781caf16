#!/usr/bin/env bash
# The media page with real clicks and keys: the volume slider is heard at
# once (GStreamer's own volume element holds the new volume while the sheet
# is still open), a rate out of range is refused with the framework's
# message and the sheet stays, "close" applies every setting, cancel keeps them, and the
# information lines show the sample's real size and length.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_wait_event state Running 10 >/dev/null
e2e_focus "$win"

sheet_open ctrl+t
e2e_shot "$E2E_WORK/media.png"
# The information lines: the sample is 352x240, about five seconds long.
e2e_has_event info '^width  352$' "$SHEET_MARK" || e2e_fail "no width line"
e2e_has_event info '^height 240$' "$SHEET_MARK" || e2e_fail "no height line"
e2e_has_event info '^length [45]\.[0-9]{5}$' "$SHEET_MARK" || e2e_fail "no length line"
[ "$(e2e_count_events info '' "$SHEET_MARK")" = 10 ] || e2e_fail "not ten information lines"

# A click at the far left of the volume track pages it down at once.
mark=$(e2e_mark)
sheet_click 14 52
e2e_wait_event scrolled '^1009 [a-z-]+ -3000$' 5 "$mark" >/dev/null
e2e_wait_event volume '^0\.032$' 5 "$mark" >/dev/null

# Rate 0.02 is refused; the message box is a real one, dismissed by Enter.
sheet_click 30 30
xdotool key ctrl+a
e2e_type "0.02"
refused=$(e2e_mark)
sheet_click_close
box=$(e2e_wait_event message ': Please enter a number between 0.0333333333 and 200\.' 5 "$refused" | cut -d' ' -f1)
e2e_key Return
e2e_wait_hidden "$box" 5 "$refused"

# A good rate, group loop, every check box, balance a page (a fifth of its
# range) to the left; then close.
sheet_click 30 30
xdotool key ctrl+a
e2e_type "1.5"
# The loop list opens over its box with the current entry in place; "group
# loop" is two rows further down.
mark=$(e2e_mark)
sheet_click 40 14
e2e_window list "" 5 "$mark" >/dev/null
read -r cx cy < <(sheet_point 40 14)
e2e_click "$cx" $((cy + 42))
for at in "45 30" "69 30" "9 116" "40 116"; do sheet_click $at; done
sheet_click 14 67
closings=$(sheet_closings)
sheet_click_close
line=$(sheet_wait_closed "$closings")
echo "$line"
grep -qE '^closed: loop 2 rate 1.5 size 1 top 1 mute 1 volume -3000 balance -4000 windowless 1 page 1' <<<"$line" ||
  e2e_fail "close did not apply the page: $line"
# The refused rate had not closed the sheet: this close is its only one.
[ "$(e2e_count_events sheet '' "$refused")" = 1 ] || e2e_fail "the sheet closed on a bad rate"
e2e_wait_event volume '^0\.000$' 5 "$closings" >/dev/null

# Cancel keeps the document's settings. The main window loses its frame in
# place, and is placed again without it.
placed=$(e2e_wait_event placed '^0x[0-9a-f]+ main ' 10 "$closings")
win=${placed%% *}
e2e_focus "$win"
sheet_open ctrl+i
sheet_click 30 30
xdotool key ctrl+a
e2e_type "3"
closings=$(sheet_closings)
sheet_click_cancel
line=$(sheet_wait_closed "$closings")
grep -qE '^cancelled: loop 2 rate 1.5 ' <<<"$line" || e2e_fail "cancel changed the settings: $line"
echo PASS
