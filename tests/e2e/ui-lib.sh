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

# Clicks the page at dialog units x y. The pointer leaves first: a
# synchronous move to where it already is waits for a motion that never
# comes (a button clicked twice).
ui_click() { xdotool mousemove 0 0; sheet_click "$1" "$2"; }
# The page's buttons and boxes.
ui_click_forward() { ui_click 73 71; }
ui_click_bounce() { ui_click 10 104; }
ui_click_save() { ui_click 48 119; }
# Replaces the duration box's text with what is typed (the box takes digits
# only).
ui_type_duration() {
  ui_click 60 105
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
