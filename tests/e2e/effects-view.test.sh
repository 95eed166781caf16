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
sleep 1

sheet_open ctrl+t
e2e_wait_log 'effects: input A: .*defaulta\.png'
e2e_wait_log 'effects: input B: .*defaultb\.png'
e2e_wait_log 'effects: video window hidden'
e2e_wait_log 'display shows "Welcome"'
view_shot "$E2E_WORK/welcome.png"
black=$(e2e_share "$E2E_WORK/welcome.png" "r < 0.05 && g < 0.05 && b < 0.05")
awk "BEGIN { exit !($black > 0.9) }" || e2e_fail "the effects display is not black behind its text ($black)"

e2e_drive select Wipe
e2e_drive count 2
for p in 0 0.5 1; do
  e2e_drive progress "$p"
  sleep 0.3
  view_shot "$E2E_WORK/shown-$p.png"
  e2e_drive expect "$p" "$E2E_WORK/expected-$p.png"
  differing=$(e2e_pixels_differing "$E2E_WORK/shown-$p.png" "$E2E_WORK/expected-$p.png")
  [ "$differing" = 0 ] || e2e_fail "progress $p: $differing pixels differ from the transform's own output"
done
[ "$(e2e_pixels_differing "$E2E_WORK/shown-0.png" "$E2E_WORK/shown-1.png")" != 0 ] ||
  e2e_fail "progress 0 and 1 show the same picture"

e2e_drive drop 1
e2e_wait_log 'display shows "Need surface B for Input."'
view_shot "$E2E_WORK/missing.png"
black=$(e2e_share "$E2E_WORK/missing.png" "r < 0.05 && g < 0.05 && b < 0.05")
awk "BEGIN { exit !($black > 0.9) }" || e2e_fail "a missing input does not show its message on black"

# A transform that takes outputs only as wide as the view is now: making
# the window wider sets it up again at the new size, which fails.
e2e_drive where
width=$(grep -oE "driver: view at [0-9-]+ [0-9-]+ [0-9]+" "$E2E_LOG" | tail -n 1 | cut -d' ' -f6)
e2e_drive fake setupabove "$width"
e2e_drive select Test Fake
e2e_drive count 0
e2e_wait_log 'display shows "the transform.s output"'
welcomes=$(e2e_log_count 'display shows "Welcome"')
e2e_geometry "$win"
# The failure is painted at that paint; the transform is dropped with it,
# so the next paint shows "Welcome" again. Under load the first resize is
# sometimes lost before the program sees it (no paint follows): it is sent
# again, wider, a few times.
failed='display shows "Transform Setup\(\) failed\.  hr: 0x80040501  Line: [0-9]+  File: TavrinView'
for grow in 80 120 160; do
  xdotool windowsize --sync "$win" $((WW + grow)) "$WH"
  for _ in $(seq 50); do e2e_log_has "$failed" && break; sleep 0.1; done
  e2e_log_has "$failed" && break
done
e2e_wait_log "$failed"
e2e_until 10 "the Welcome text after the failure" sh -c "[ \$(grep -c 'display shows \"Welcome\"' '$E2E_LOG') -gt $welcomes ]"

# Cancel (Esc) closes the sheet; the video is back.
closings=$(sheet_closings)
e2e_focus "$SHEET"
e2e_key Escape
sheet_wait_closed "$closings" | grep -q cancelled || e2e_fail "Esc did not cancel the sheet"
e2e_wait_log 'effects: video window shown'
sleep 0.5
view_shot "$E2E_WORK/video.png"
black=$(e2e_share "$E2E_WORK/video.png" "r < 0.05 && g < 0.05 && b < 0.05")
awk "BEGIN { exit !($black < 0.5) }" || e2e_fail "the video is not back after the sheet ($black black)"
echo "PASS"
