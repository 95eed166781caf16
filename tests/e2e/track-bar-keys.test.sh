#!/usr/bin/env bash
# The control sheet's track bars with real keys, as the classic track bar
# takes them: on the media page's volume, Up lowers it by one, Down raises
# it, PageUp and PageDown a fifth of the range, Home and End to the ends;
# on the transform page's slider Up and PageUp take the progress back.
# Each key is told to the page; the event says where the slider stands then.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
e2e_effect_media
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"

# Presses a key on the focused track bar (control id) and waits for what it
# sent: prints "CODE POSITION".
press() {
  local id=$1 key=$2 mark
  mark=$(e2e_mark)
  e2e_key "$key"
  e2e_wait_event scrolled "^$id (line|page|top|bottom)" 10 "$mark" | cut -d' ' -f2-
}
expect_key() {
  local id=$1 key=$2 want=$3 got
  got=$(press "$id" "$key")
  [ "$got" = "$want" ] || e2e_fail "$key on track bar $id sent \"$got\", not \"$want\""
}

sheet_open ctrl+t
# A click on the volume's track left of the thumb (at -1000) gives it the
# focus and takes it a page lower.
mark=$(e2e_mark)
sheet_click 10 53
start=$(e2e_wait_event scrolled '^1009 page-up ' 10 "$mark" | cut -d' ' -f3)
[ "$start" = -3000 ] || e2e_fail "a click left of the thumb took the volume to $start, not -3000"
e2e_shot "$E2E_WORK/media-page.png"

# Each key from where the one before left the slider.
expect_key 1009 Up "line-up -3001"
expect_key 1009 Down "line-down -3000"
expect_key 1009 Left "line-up -3001"
expect_key 1009 Right "line-down -3000"
expect_key 1009 Prior "page-up -5000"
expect_key 1009 Next "page-down -3000"
expect_key 1009 Home "top -10000"
expect_key 1009 End "bottom 0"

# The transform page: a click right of the thumb (at the start) is a page
# of 10 on; then Up and PageUp come back by 1 and 10.
sheet_click_tab 2
mark=$(e2e_mark)
sheet_click 20 56
start=$(e2e_wait_event scrolled '^1087 page-down ' 10 "$mark" | cut -d' ' -f3)
[ "$start" = 10 ] || e2e_fail "a click right of the thumb took the progress to $start, not 10"
expect_key 1087 Up "line-up 9"
expect_key 1087 Down "line-down 10"
expect_key 1087 Right "line-down 11"
expect_key 1087 Prior "page-up 1"
expect_key 1087 Next "page-down 11"
e2e_shot "$E2E_WORK/transform-page.png"
sheet_click_cancel
echo "PASS"
