#!/usr/bin/env bash
# The control sheet as a modal window that owns its keys: Ctrl+T and Ctrl+I
# open it over the transport bar at 174x307 with its two tabs, Esc closes
# only the sheet, and Space and the arrows work on its controls without
# reaching the player (Space would stop the paused medium).
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
bar=$(e2e_wait_vbar)
e2e_wait_event state Running 10 >/dev/null
e2e_focus "$win"

sheet_open ctrl+t
read -r left right top bottom < <(xprop -id "$SHEET" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
width=$(xwininfo -id "$SHEET" | sed -n 's/^ *Width: *//p')
height=$(xwininfo -id "$SHEET" | sed -n 's/^ *Height: *//p')
[ $((width + left + right)) = 174 ] && [ $((height + top + bottom)) = 307 ] ||
  e2e_fail "sheet is $((width + left + right))x$((height + top + bottom)), not 174x307"
# Over the transport bar: 2 pixels to its left, 20 higher.
barx=$(xwininfo -id "$bar" | sed -n 's/^ *Absolute upper-left X: *//p')
bary=$(xwininfo -id "$bar" | sed -n 's/^ *Absolute upper-left Y: *//p')
[ $((WX - left)) -le "$barx" ] && [ $((WX - left)) -ge $((barx - 4)) ] && [ $((WY - top)) -le "$bary" ] ||
  e2e_fail "sheet at $((WX - left)),$((WY - top)) is not over the bar at $barx,$bary"
e2e_shot "$E2E_WORK/sheet.png"
# The tab strip is drawn (not the plain window colour) above the page.
share=$(convert "$E2E_WORK/sheet.png" -crop "100x20+$WX+$((WY + 4))" -colorspace gray -format '%[fx:standard_deviation]' info:)
awk "BEGIN{exit !($share > 0.05)}" || e2e_fail "no tabs drawn (deviation $share)"

# Esc closes the sheet and nothing else: the player takes Ctrl+I next.
closings=$(sheet_closings)
e2e_key Escape
sheet_wait_closed "$closings" >/dev/null

# Space toggles the check box that has the focus, the arrow moves the slider.
e2e_focus "$win"
sheet_open ctrl+i
e2e_has_event exit "" "$closings" && e2e_fail "Esc in the sheet ended the program"
sheet_click 9 116
e2e_key space
sheet_click 14 52
e2e_key Right
closings=$(sheet_closings)
sheet_click_close
line=$(sheet_wait_closed "$closings")
echo "$line"
grep -qE '^closed: .* mute 0 volume -2999 .* state 2$' <<<"$line" || e2e_fail "keys in the sheet: $line"
echo PASS
