#!/usr/bin/env bash
# An MKV's SubRip track is on the screen at its time: the cue from 1 s to 8 s
# of a 10-pictures-a-second film comes after about ten pictures and goes
# about seventy later, and the picture's lower part then differs from the
# same part once the cue has gone by the text's white faces and black
# outline (the film is still colour bars at 75 %, so nothing else there is
# white). The same for an ASS track styled with override tags, and for a
# DVD subtitle track, pictures from 1 s to 3 s.
source "$E2E_LIB"
source "$(dirname "$0")/film-lib.sh"
e2e_start_display

# The subtitle's picture and the one after it, of the lower part of the
# window; the cue stands from 1 s for SECONDS (7 unless given), drawn with
# white faces unless FACES says "any" (a picture subtitle's own colours).
check_track() {
  local film=$1 text=$2 seconds=${3:-7} faces=${4:-white} win opened shown gone
  cp "$E2E_MEDIA/$film" "$E2E_RUN/$film"
  e2e_start_app "$film"
  win=$(e2e_wait_main_window "$film")
  e2e_wait_event opened "$film" >/dev/null
  opened=$(e2e_mark)
  shown=$(film_picture_after subtitle "^shown $text\$" 0)
  e2e_shot "$E2E_WORK/with.png" "$win"
  gone=$(film_picture_after subtitle '^hidden$' "$shown")
  e2e_shot "$E2E_WORK/without.png" "$win"

  # At its time: the pictures painted before the cue and while it stood.
  local before during
  before=$(awk -v upto="$shown" '$1 + 0 < upto + 0 && $2 == "painted"' "$E2E_EVENTS" | wc -l)
  during=$(awk -v from="$shown" -v upto="$gone" '$1 + 0 >= from + 0 && $1 + 0 < upto + 0 && $2 == "painted"' "$E2E_EVENTS" | wc -l)
  e2e_note "$film: \"$text\" after $before pictures, for $during pictures"
  [ "$before" -ge 8 ] && [ "$before" -le 20 ] || e2e_fail "$film: the cue of 1 s came after $before pictures"
  [ "$during" -ge $((seconds * 10 - 10)) ] && [ "$during" -le $((seconds * 10 + 10)) ] ||
    e2e_fail "$film: the cue of $seconds s stood for $during pictures"

  local white white_after differing
  read -r white white_after differing <<<"$(film_compare_subtitles "$E2E_WORK/with.png" "$E2E_WORK/without.png")"
  e2e_note "$film: $white white pixels with the cue, $white_after after it, $differing pixels differ"
  [ "$faces" != white ] || [ "$white" -gt 50 ] || e2e_fail "$film: no text on the screen with the cue ($white white pixels)"
  [ "$white_after" -eq 0 ] || e2e_fail "$film: text stays after the cue ($white_after white pixels)"
  [ "$differing" -gt 300 ] || e2e_fail "$film: the picture with the cue differs in only $differing pixels"
  # Nothing but the lower part changes.
  local width height
  width=$(identify -format %w "$E2E_WORK/without.png")
  height=$(film_view_height "$E2E_WORK/without.png")
  e2e_crop "$E2E_WORK/with.png" 0 0 "$width" $((height / 2)) "$E2E_WORK/with-high.png"
  e2e_crop "$E2E_WORK/without.png" 0 0 "$width" $((height / 2)) "$E2E_WORK/without-high.png"
  differing=$(e2e_pixels_differing "$E2E_WORK/with-high.png" "$E2E_WORK/without-high.png")
  [ "$differing" -lt 50 ] || e2e_fail "$film: the upper half differs in $differing pixels"
  e2e_key ctrl+e
  e2e_wait_exit >/dev/null
}

check_track film-tracks.mkv "Embedded subtitle"
if [ -e "$E2E_MEDIA/film-ass.mkv" ]; then
  check_track film-ass.mkv "Styled subtitle / in two rows"
else
  e2e_note "no ASS film (FFmpeg was missing when the test media were made)"
fi
if [ -e "$E2E_MEDIA/film-dvdsub.mkv" ] && gst-inspect-1.0 --exists dvdsubdec; then
  # Its text is grey, as the DVD's palette has it.
  check_track film-dvdsub.mkv "\\[picture\\]" 2 any
else
  e2e_note "no DVD subtitle film or no DVD subtitle decoder"
fi
echo "PASS"
