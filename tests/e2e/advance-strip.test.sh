#!/usr/bin/env bash
# A playlist of two 1280x720 clips plays from one to the next: once each
# picture is on the screen, the two rows above it and the two columns left
# of it (the view's own, outside the video window) are black, with no strip
# of the welcome screen painted while the medium opened.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display
for n in a b; do cp "$E2E_MEDIA/bars-720p.mp4" "$E2E_RUN/$n.mp4"; done
e2e_start_app a.mp4 b.mp4
win_wait_placed main
main=$PLACED_ID

strip_black() {
  local WX WY WW WH top left
  e2e_shot "$E2E_WORK/$1.png"
  e2e_geometry "$main"
  top=$(convert "$E2E_WORK/$1.png" -crop $((WW - 8))x2+$((WX + 4))+"$WY" +repage -format '%[fx:maxima]' info:)
  left=$(convert "$E2E_WORK/$1.png" -crop 2x$((WH / 2))+"$WX"+$((WY + 4)) +repage -format '%[fx:maxima]' info:)
  STRIP="top $top, left $left"
  awk -v t="$top" -v l="$left" 'BEGIN { exit !(t < 0.1 && l < 0.1) }'
}

for n in a b; do
  e2e_wait_event opened "$n.mp4" 20 >/dev/null
  e2e_wait_event painted video 20 "$(e2e_mark)" >/dev/null
  e2e_until_quiet 5 strip_black "$n" || e2e_fail "around the picture of $n.mp4 the view is not black ($STRIP)"
done
e2e_app_alive || e2e_fail "the program ended"
echo PASS
