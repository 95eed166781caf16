#!/usr/bin/env bash
# A start in the control file's "maximum" mode fills the screen: the window
# is made maximized, so the place and size the file gives are only where it
# would be restored to. It shows its caption and frame (the mode plays as the
# normal display), and its status bar even when the file hides it.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display 1280x800
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
cat >"$E2E_RUN/max.ini" <<'INI'
[control]
statusbar=hide
[window]
mode=maximum
orgx=100
orgy=80
width=432
height=308
INI
e2e_start_app Olmo.mpg /c max.ini
win_wait_placed main
main=$PLACED_ID
win_expect_outer "$main" "0,0 1280x800" "the maximum window"
win_has_frame "$main" || e2e_fail "the maximum window has no caption and frame"
e2e_wait_event painted video 20 >/dev/null
e2e_shot "$E2E_WORK/maximum.png"
# The status bar is the light strip along the bottom of the client area;
# the picture above it is black bars and colour.
e2e_geometry "$main"
e2e_crop "$E2E_WORK/maximum.png" "$WX" $((WY + WH - 12)) "$WW" 8 "$E2E_WORK/status.png"
light=$(e2e_share "$E2E_WORK/status.png" "r+g+b > 2.1")
awk -v l="$light" 'BEGIN { exit !(l > 0.6) }' || e2e_fail "no status bar along the bottom (light share $light)"
e2e_app_alive || e2e_fail "the program ended"
echo PASS
