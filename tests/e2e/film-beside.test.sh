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

film_expect_popup "$win" b "*night.srt | Off"
mark=$(e2e_mark)
film_choose "" "text off" o
gone=$(film_picture_after subtitle '^hidden$' "$mark")
e2e_shot "$E2E_WORK/without.png" "$win"
e2e_has_event subtitle '^shown' "$gone" && e2e_fail "the subtitles came back after Off"

read -r white white_after differing <<<"$(film_compare_subtitles "$E2E_WORK/with.png" "$E2E_WORK/without.png")"
e2e_note "$white white pixels with the subtitles, $white_after after Off, $differing pixels differ"
[ "$white" -gt 50 ] || e2e_fail "no subtitles on the screen ($white white pixels)"
[ "$white_after" -eq 0 ] || e2e_fail "subtitles stay on the screen after Off ($white_after white pixels)"
[ "$differing" -gt 300 ] || e2e_fail "the picture with subtitles differs in only $differing pixels"

film_expect_popup "$win" b "night.srt | *Off"
xdotool key Escape Escape
mark=$(e2e_mark)
film_choose "$win" "text 0" v
e2e_wait_event subtitle '^shown Subtitles beside the film$' 10 "$mark" >/dev/null
e2e_key ctrl+e
e2e_wait_exit >/dev/null
echo "PASS"
