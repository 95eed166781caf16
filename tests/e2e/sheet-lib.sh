# Helpers for the control sheet's end-to-end tests (sourced after lib.sh).
# The sheet's pages are laid out in dialog units of the template font: 6x13
# base units at 96 dpi, the display these tests run on.

# Presses key on the player and waits for the sheet on the screen; sets
# SHEET (its window), SHEET_MARK (the events before the key) and PX PY (the
# screen position of the shown page's top-left corner).
sheet_open() {
  SHEET_MARK=$(e2e_mark)
  e2e_key "$1"
  SHEET=$(e2e_window sheet "" 10 "$SHEET_MARK")
  # The client area's corner on the screen, as the X server knows it.
  WX=$(xwininfo -id "$SHEET" | sed -n 's/^ *Absolute upper-left X: *//p')
  WY=$(xwininfo -id "$SHEET" | sed -n 's/^ *Absolute upper-left Y: *//p')
  local at
  at=$(e2e_wait_event page '' 10 "$SHEET_MARK" | sed -E 's/.* at ([0-9]+),([0-9]+)$/\1 \2/')
  PX=$((WX + ${at% *})) PY=$((WY + ${at#* }))
}

# The screen point of dialog units x y on the page.
sheet_point() { echo "$((PX + ($1 * 6 + 2) / 4)) $((PY + ($2 * 13 + 4) / 8))"; }
# Clicks the page at dialog units x y.
sheet_click() { e2e_click $(sheet_point "$1" "$2"); }

# The sheet's buttons, by their place in the sheet (client pixels).
sheet_click_close() { e2e_click $((WX + 120 + 20)) $((WY + 253 + 9)); }
sheet_click_cancel() { e2e_click $((WX + 72 + 20)) $((WY + 253 + 9)); }
# The tabs: "playlist" first, "media" second.
sheet_click_tab() { e2e_click $((WX + 4 + 20 + $1 * 55)) $((WY + 14)); }

# Take sheet_closings before what closes the sheet, then sheet_wait_closed
# with it: waits for the sheet to close and prints what the document holds
# after it ("closed: ..." or "cancelled: ...", docs/EVENTS.md).
sheet_closings() { e2e_mark; }
sheet_wait_closed() { e2e_wait_event sheet '' 10 "$1"; }

# The driven program over Olmo.mpg with the workbench's default media beside
# it; sets `win` to its main window, focused, once a picture of the video
# is on the screen (the sheet takes it as image A).
workbench_start() {
  e2e_start_display
  cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
  e2e_effect_media
  e2e_start_driven_app
  win=$(e2e_wait_main_window Olmo.mpg)
  e2e_wait_event painted video 10 >/dev/null
  e2e_focus "$win"
}
# Where the view stands on the screen, as the driver tells it: sets VX VY VW VH.
view_rect() {
  e2e_drive where
  read -r VX VY VW VH < <(e2e_drive_said '^view ' | cut -d' ' -f2-)
}
# The view's part of the screen, as a PNG (take it once the paint to look
# at has been told: an "effects" event).
view_shot() {
  view_rect
  e2e_shot "$E2E_WORK/screen.png"
  e2e_crop "$E2E_WORK/screen.png" "$VX" "$VY" "$VW" "$VH" "$1"
}
