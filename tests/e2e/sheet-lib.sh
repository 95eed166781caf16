# Helpers for the control sheet's end-to-end tests (sourced after lib.sh).
# The sheet's pages are laid out in dialog units of the template font: 6x13
# base units at 96 dpi, the display these tests run on.

# Presses key on the player and waits for the sheet; sets SHEET (its window)
# and PX PY (the screen position of the shown page's top-left corner).
sheet_open() {
  local before
  before=$(e2e_log_count 'property sheet .* open at')
  e2e_key "$1"
  e2e_until 10 "the control sheet" sh -c "[ \$(grep -cE 'property sheet .* open at' '$E2E_LOG') -gt $before ]"
  SHEET=$(e2e_wait_window '^Pomrel Player XP$' 10)
  sleep 0.5
  # The client area's corner on the screen, as the X server knows it.
  WX=$(xwininfo -id "$SHEET" | sed -n 's/^ *Absolute upper-left X: *//p')
  WY=$(xwininfo -id "$SHEET" | sed -n 's/^ *Absolute upper-left Y: *//p')
  local line
  line=$(grep -E 'property sheet .* open at' "$E2E_LOG" | tail -n 1)
  PX=$((WX + $(sed -E 's/.*pages at ([0-9]+),([0-9]+).*/\1/' <<<"$line")))
  PY=$((WY + $(sed -E 's/.*pages at ([0-9]+),([0-9]+).*/\2/' <<<"$line")))
}

# The screen point of dialog units x y on the page.
sheet_point() { echo "$((PX + ($1 * 6 + 2) / 4)) $((PY + ($2 * 13 + 4) / 8))"; }
# Clicks the page at dialog units x y.
sheet_click() { e2e_click $(sheet_point "$1" "$2"); }

# The sheet's buttons, by their place in the sheet (client pixels). The
# pointer leaves first: a synchronous move to where it already is waits for
# a motion that never comes.
sheet_click_close() { xdotool mousemove 0 0; e2e_click $((WX + 120 + 20)) $((WY + 253 + 9)); }
sheet_click_cancel() { xdotool mousemove 0 0; e2e_click $((WX + 72 + 20)) $((WY + 253 + 9)); }
# The tabs: "playlist" first, "media" second.
sheet_click_tab() { e2e_click $((WX + 4 + 20 + $1 * 55)) $((WY + 14)); }

# Waits for the sheet to close; the last line the document logged about it.
sheet_wait_closed() {
  local before=$1
  e2e_until 10 "the sheet to close" sh -c "[ \$(grep -cE 'control sheet (closed|cancelled)' '$E2E_LOG') -gt $before ]"
  grep -E 'control sheet (closed|cancelled)' "$E2E_LOG" | tail -n 1
}
sheet_closings() { e2e_log_count 'control sheet (closed|cancelled)'; }

# The driven program over Olmo.mpg with the workbench's default media beside
# it; sets `win` to its main window, focused.
workbench_start() {
  e2e_start_display
  cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
  e2e_effect_media
  e2e_start_driven_app
  win=$(e2e_wait_main_window Olmo.mpg)
  e2e_focus "$win"
}
# Where the view stands on the screen, as the driver tells it: sets VX VY VW VH.
view_rect() {
  e2e_drive where
  read -r VX VY VW VH < <(grep -oE "driver: view at [0-9-]+ [0-9-]+ [0-9]+ [0-9]+" "$E2E_LOG" | tail -n 1 | cut -d' ' -f4-)
}
# The view's part of the screen, as a PNG.
view_shot() {
  view_rect
  e2e_shot "$E2E_WORK/screen.png"
  e2e_crop "$E2E_WORK/screen.png" "$VX" "$VY" "$VW" "$VH" "$1"
}
