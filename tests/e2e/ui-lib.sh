# Helpers for the end-to-end tests of the control sheet's transform page and
# what it leaves behind (sourced after lib.sh and sheet-lib.sh).

# The player on Olmo.mpg with the workbench's default media, focused; sets
# win. Arguments go to the program.
ui_start() {
  e2e_start_display
  cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
  e2e_effect_media
  e2e_start_app "$@"
  win=$(e2e_wait_main_window Olmo.mpg)
  e2e_focus "$win"
}

# Opens the sheet with Ctrl+T and shows its transform page (which chooses
# the first transform at once); sets SHEET, PX, PY as sheet_open does.
ui_transform_page() {
  sheet_open ctrl+t
  sheet_click_tab 2
}

# The page's buttons and boxes, in dialog units of the page.
ui_click_forward() { sheet_click 73 71; }
ui_click_backward() { sheet_click 25 71; }
ui_click_bounce() { sheet_click 10 104; }
ui_click_save() { sheet_click 48 119; }
# Replaces the duration box's text with what is typed (the box takes digits
# only).
ui_type_duration() {
  sheet_click 60 105
  e2e_key ctrl+a BackSpace
  e2e_type "$1"
}

# Waits for a modal window of the program titled exactly title to have the
# keyboard focus; prints its id.
ui_wait_focused() {
  local title=$1 id
  id=$(e2e_wait_window "^$title\$" 10)
  e2e_until 10 "\"$title\" to take the focus" sh -c "[ \"\$(xdotool getactivewindow 2>/dev/null)\" = $id ]"
  echo "$id"
}

# The next run of the animation to end after mark: prints "DIRECTION FRAMES".
ui_wait_run() { e2e_wait_event animation '^(forward|backward) ' "${2:-20}" "$1"; }
