#!/usr/bin/env bash
# The floating transport bar's caption shows the whole play time
# ("00 : 00 : 05.8"), not a time cut to "00 : 00 : 0...": at 96 pixels per
# inch, and at 120 with the fonts grown and the windows not (the narrow
# bar's hardest case). Read off the screen: the text spans the strip and
# ends in a digit, not in an ellipsis's dots.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display 1280x800
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"

caption_whole() {
  e2e_shot "$E2E_WORK/bar-$1.png" "$bar"
  read -r width last < <(win_caption_ink "$E2E_WORK/bar-$1.png")
  [ "$width" -ge 50 ] && [ "$last" -ge 5 ]
}

for dpi in 96 120; do
  if [ "$dpi" = 120 ]; then export QT_FONT_DPI=120 QT_ENABLE_HIGHDPI_SCALING=0; fi
  e2e_start_app clip.mp4
  unset QT_FONT_DPI QT_ENABLE_HIGHDPI_SCALING
  win_wait_placed bar
  bar=$PLACED_ID
  e2e_wait_event painted video >/dev/null
  if ! e2e_until_quiet 10 caption_whole "$dpi"; then
    e2e_fail "at $dpi dpi the caption is cut: its text spans $width columns and ends in $last rows"
  fi
  e2e_note "$dpi dpi: the text spans $width columns, its last glyph $last rows"
  convert "$E2E_WORK/bar-$dpi.png" -crop 73x24+0+0 +repage -scale 400% "$E2E_WORK/caption-$dpi.png"
  main=$(e2e_wait_event placed '^0x[0-9a-f]+ main ' 5 | cut -d' ' -f1)
  e2e_focus "$main"
  e2e_key ctrl+e
  [ "$(e2e_wait_exit 15)" = 0 ] || e2e_fail "the player did not end cleanly at $dpi dpi"
done
echo PASS
