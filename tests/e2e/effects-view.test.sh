#!/usr/bin/env bash
# The effects view in the real program: Ctrl+T opens the control sheet over
# a playing Olmo.mpg; the video window steps aside and the view shows the
# effects display; a transform (chosen through the view's own call: the
# transform page comes later) paints its output over image A (the paused
# frame) and image B exactly as the transform itself renders it at progress
# 0, 0.5 and 1; a missing input and a failing set-up are painted as text;
# cancelling the sheet brings the video back.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
workbench_start

sheet_open ctrl+t
e2e_wait_event input '^image A .*defaulta\.png$' 10 "$SHEET_MARK" >/dev/null
e2e_wait_event input '^image B .*defaultb\.png$' 10 "$SHEET_MARK" >/dev/null
e2e_wait_event effects '^text Welcome$' 10 "$SHEET_MARK" >/dev/null
view_shot "$E2E_WORK/welcome.png"
black=$(e2e_share "$E2E_WORK/welcome.png" "r < 0.05 && g < 0.05 && b < 0.05")
awk "BEGIN { exit !($black > 0.9) }" || e2e_fail "the effects display is not black behind its text ($black)"

e2e_drive select Wipe
e2e_drive count 2
for p in 0 0.5 1; do
  e2e_drive progress "$p"
  e2e_wait_event effects "^output $(printf '%.3f' "$p")\$" 10 "$E2E_DRIVE_MARK" >/dev/null
  view_shot "$E2E_WORK/shown-$p.png"
  e2e_drive expect "$p" "$E2E_WORK/expected-$p.png"
  differing=$(e2e_pixels_differing "$E2E_WORK/shown-$p.png" "$E2E_WORK/expected-$p.png")
  [ "$differing" = 0 ] || e2e_fail "progress $p: $differing pixels differ from the transform's own output"
done
[ "$(e2e_pixels_differing "$E2E_WORK/shown-0.png" "$E2E_WORK/shown-1.png")" != 0 ] ||
  e2e_fail "progress 0 and 1 show the same picture"

e2e_drive drop 1
e2e_wait_event effects '^text Need surface B for Input\.$' 10 "$E2E_DRIVE_MARK" >/dev/null
view_shot "$E2E_WORK/missing.png"
black=$(e2e_share "$E2E_WORK/missing.png" "r < 0.05 && g < 0.05 && b < 0.05")
awk "BEGIN { exit !($black > 0.9) }" || e2e_fail "a missing input does not show its message on black"

# A transform that takes outputs only as wide as the view is now: making
# the window wider sets it up again at the new size, which fails.
view_rect
e2e_drive fake setupabove "$VW"
e2e_drive select Test Fake
selected=$E2E_DRIVE_MARK
e2e_drive count 0
e2e_wait_event effects '^output ' 10 "$selected" >/dev/null
e2e_geometry "$win"
mark=$(e2e_mark)
xdotool windowsize --sync "$win" $((WW + 80)) "$WH"
# The failure is painted at that paint; the transform is dropped with it,
# so the next paint shows "Welcome" again.
failed=$(e2e_wait_event_number effects \
  '^text Transform Setup\(\) failed\.  hr: 0x80040501  Line: [0-9]+  File: TavrinView' 10 "$mark")
e2e_wait_event effects '^text Welcome$' 10 "$failed" >/dev/null

# Cancel (Esc) closes the sheet; the video is back.
closings=$(sheet_closings)
e2e_focus "$SHEET"
e2e_key Escape
sheet_wait_closed "$closings" | grep -q '^cancelled' || e2e_fail "Esc did not cancel the sheet"
e2e_wait_event painted video 10 "$closings" >/dev/null
view_shot "$E2E_WORK/video.png"
black=$(e2e_share "$E2E_WORK/video.png" "r < 0.05 && g < 0.05 && b < 0.05")
awk "BEGIN { exit !($black < 0.5) }" || e2e_fail "the video is not back after the sheet ($black black)"
echo "PASS"
