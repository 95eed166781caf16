#!/usr/bin/env bash
# Subtitles from a SubRip file beside an MP4, named as the film is, show on
# the picture; Alt+Space, Subtitles, Off takes them away at once, and the
# window menu then shows Off checked; V brings them back.
E2E_NO_WM=1
source "$E2E_LIB"
source "$(dirname "$0")/film-lib.sh"
e2e_start_display
film_start_wm
cp "$E2E_MEDIA/film-beside.mp4" "$E2E_RUN/night.mp4"
cp "$E2E_MEDIA/film-beside.srt" "$E2E_RUN/night.srt"
e2e_start_app night.mp4
win=$(e2e_wait_main_window night.mp4)
shown=$(film_picture_after subtitle '^shown Subtitles beside the film$' 0)
e2e_shot "$E2E_WORK/with.png" "$win"

items=$(film_open_window_menu "$win")
e2e_note "window menu: $items"
[[ $items == *"Help | Subtitles | Audio" ]] || e2e_fail "the window menu ends in \"$items\""
items=$(film_open_popup b 'Off$')
e2e_note "Subtitles: $items"
[ "$items" = "*night.srt | Off" ] || e2e_fail "the Subtitles pop-up holds \"$items\""
mark=$(e2e_mark)
xdotool key o
e2e_wait_event stream '^text off$' 10 "$mark" >/dev/null
gone=$(film_picture_after subtitle '^hidden$' "$mark")
e2e_shot "$E2E_WORK/without.png" "$win"
e2e_has_event subtitle '^shown' "$gone" && e2e_fail "the subtitles came back after Off"

WW=$(identify -format %w "$E2E_WORK/without.png")
WH=$(film_view_height "$E2E_WORK/without.png")
e2e_crop "$E2E_WORK/with.png" 0 $((WH * 2 / 3)) "$WW" $((WH / 3)) "$E2E_WORK/with-low.png"
e2e_crop "$E2E_WORK/without.png" 0 $((WH * 2 / 3)) "$WW" $((WH / 3)) "$E2E_WORK/without-low.png"
white=$(film_white_pixels "$E2E_WORK/with-low.png")
white_after=$(film_white_pixels "$E2E_WORK/without-low.png")
differing=$(e2e_pixels_differing "$E2E_WORK/with-low.png" "$E2E_WORK/without-low.png")
e2e_note "$white white pixels with the subtitles, $white_after after Off, $differing pixels differ"
[ "$white" -gt 50 ] || e2e_fail "no subtitles on the screen ($white white pixels)"
[ "$white_after" -eq 0 ] || e2e_fail "subtitles stay on the screen after Off ($white_after white pixels)"
[ "$differing" -gt 300 ] || e2e_fail "the picture with subtitles differs in only $differing pixels"

items=$(film_open_window_menu "$win")
items=$(film_open_popup b 'Off$')
[ "$items" = "night.srt | *Off" ] || e2e_fail "after Off the Subtitles pop-up holds \"$items\""
xdotool key Escape Escape
mark=$(e2e_mark)
e2e_focus "$win"
xdotool key v
e2e_wait_event stream '^text 0$' 10 "$mark" >/dev/null
e2e_wait_event subtitle '^shown Subtitles beside the film$' 10 "$mark" >/dev/null
e2e_key ctrl+e
e2e_wait_exit >/dev/null
echo "PASS"
