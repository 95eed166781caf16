#!/usr/bin/env bash
# An interlaced clip plays without combing: its two fields are 6 pixels
# apart at every edge of its moving colour bars, so a frame shown as
# decoded has rows that disagree with the rows beside them (a vertical
# line difference of about 16 at the video's own size); deinterlaced, the
# bars' edges are straight (about 0). The window fits the video (fixed=false),
# so the picture is shown pixel for pixel. No window manager, so that nothing
# resizes the window afterwards.
E2E_NO_WM=1
source "$E2E_LIB"
source "$(dirname "$0")/film-lib.sh"
e2e_start_display
cp "$E2E_MEDIA/film-interlaced.mkv" "$E2E_RUN/interlaced.mkv"
printf '[control]\nfixed=false\n' >"$E2E_RUN/own.ini"
e2e_start_app interlaced.mkv /c own.ini
win=$(e2e_wait_main_window interlaced.mkv)
e2e_wait_event opened interlaced.mkv >/dev/null
# A few pictures into the playing, where the bars move.
mark=$(e2e_mark)
for _ in 1 2 3 4 5; do
  e2e_wait_event painted video 10 "$mark" >/dev/null
  mark=$(e2e_mark)
done
e2e_shot "$E2E_WORK/window.png" "$win"
# The middle of the view: inside the picture whatever its borders.
WW=$(identify -format %w "$E2E_WORK/window.png")
WH=$(film_view_height "$E2E_WORK/window.png")
[ "$WW" -ge 300 ] && [ "$WH" -ge 250 ] || e2e_fail "the view is ${WW}x${WH}, smaller than the video"
e2e_crop "$E2E_WORK/window.png" $((WW / 2 - 140)) $((WH / 2 - 110)) 280 220 "$E2E_WORK/picture.png"
read -r vertical horizontal <<<"$(film_combing "$E2E_WORK/picture.png")"
e2e_note "line differences: $vertical between rows, $horizontal between columns"
awk -v h="$horizontal" 'BEGIN { exit !(h > 0.5) }' || e2e_fail "the picture has no edges (columns differ by $horizontal)"
awk -v v="$vertical" 'BEGIN { exit !(v < 3) }' || e2e_fail "the picture combs: rows differ by $vertical"
e2e_key ctrl+e
e2e_wait_exit >/dev/null
echo "PASS"
