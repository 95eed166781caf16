#!/usr/bin/env bash
# Ctrl+O under a window manager: the open dialog opens centred on the
# player's window (kept on the screen), wider than the toolkit's 624 pixels
# so that the list's size, type and date columns show whole; Esc closes it
# and the player goes on.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display 1280x800
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
cp "$E2E_MEDIA/short.mpg" "$E2E_RUN/a.mpg"
head -c 166000 /dev/zero >"$E2E_RUN/a-rather-long-name-for-a-file-to-open.mpg"
e2e_start_app
win_wait_placed main
main=$PLACED_ID
read -r mx my mw mh < <(sed -E 's/^(-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+)$/\1 \2 \3 \4/' <<<"$PLACED_RECT")
e2e_wait_event painted video >/dev/null

mark=$(e2e_mark)
e2e_focus "$main"
e2e_key ctrl+o
win_wait_placed dialog "$mark"
dialog=$PLACED_ID
read -r dx dy dw dh < <(sed -E 's/^(-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+)$/\1 \2 \3 \4/' <<<"$PLACED_RECT")
[ "$(win_outer "$dialog")" = "$PLACED_RECT" ] || e2e_fail "the dialog stands at $(win_outer "$dialog"), not at $PLACED_RECT"
win_has_frame "$dialog" || e2e_fail "the dialog has no frame"
[ "$dw" -gt 640 ] || e2e_fail "the dialog is ${dw} pixels wide, as narrow as the toolkit's"
dcx=$((2 * dx + dw)) mcx=$((2 * mx + mw)) dcy=$((2 * dy + dh)) mcy=$((2 * my + mh))
[ $((dcx - mcx)) -ge -2 ] && [ $((dcx - mcx)) -le 2 ] ||
  e2e_fail "the dialog ($PLACED_RECT) is not centred across the window ($mx,$my ${mw}x$mh)"
if [ "$dy" -gt 0 ]; then
  [ $((dcy - mcy)) -ge -2 ] && [ $((dcy - mcy)) -le 2 ] ||
    e2e_fail "the dialog ($PLACED_RECT) is neither centred on the window ($mx,$my ${mw}x$mh) nor held at the top"
else
  [ "$dy" = 0 ] && [ "$mcy" -lt "$dcy" ] || e2e_fail "the dialog ($PLACED_RECT) stands above the screen"
fi
e2e_shot "$E2E_WORK/dialog.png"

e2e_key Escape
e2e_until 5 "the dialog to close" sh -c "! xwininfo -id $dialog 2>/dev/null | grep -q IsViewable"
e2e_app_alive || e2e_fail "the program ended"
echo PASS
