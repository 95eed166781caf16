#!/usr/bin/env bash
# The second sound track of an MKV plays after Alt+Space, Audio, its item:
# what the player plays goes to a file instead of the sound card
# (POMREL_AUDIO_SINK), and its pitch, read from the newest quarter second,
# goes from the first track's 440 Hz to the second's 1000 Hz while the
# medium plays on, never opened again. The menu then shows the second
# track checked, and B goes back to the first.
E2E_NO_WM=1
source "$E2E_LIB"
source "$(dirname "$0")/film-lib.sh"
e2e_start_display
film_start_wm
rate=8000
sound="$E2E_WORK/sound.raw"
export POMREL_AUDIO_SINK="audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate=$rate ! filesink location=$sound sync=true"
cp "$E2E_MEDIA/film-tracks.mkv" "$E2E_RUN/film.mkv"
e2e_start_app film.mkv
win=$(e2e_wait_main_window film.mkv)
e2e_wait_event opened film.mkv >/dev/null
film_wait_size "$sound" $((rate * 2))  # a second played
first=$(film_pitch "$sound" 0.25 "$rate")
e2e_note "the first track: $first Hz"
[ "$first" -ge 420 ] && [ "$first" -le 460 ] || e2e_fail "the first track plays at $first Hz, not 440"

items=$(film_open_window_menu "$win")
items=$(film_open_popup a 'Second')
e2e_note "Audio: $items"
[ "$items" = "*Main (English) | Second (German)" ] || e2e_fail "the Audio pop-up holds \"$items\""
mark=$(e2e_mark)
xdotool key Down Return
e2e_wait_event stream '^audio 1$' 10 "$mark" >/dev/null
# What the sinks held of the first track was dropped; a second more is the second's.
size=$(stat -c %s "$sound")
film_wait_size "$sound" $((size + rate * 2))
second=$(film_pitch "$sound" 0.25 "$rate")
e2e_note "after choosing the second track: $second Hz"
[ "$second" -ge 960 ] && [ "$second" -le 1040 ] || e2e_fail "after the choice the sound is at $second Hz, not 1000"
[ "$(e2e_count_events opened)" -eq 1 ] || e2e_fail "the medium was opened again"

items=$(film_open_window_menu "$win")
items=$(film_open_popup a 'Second')
[ "$items" = "Main (English) | *Second (German)" ] || e2e_fail "after the choice the Audio pop-up holds \"$items\""
xdotool key Escape Escape
mark=$(e2e_mark)
e2e_focus "$win"
xdotool key b
e2e_wait_event stream '^audio 0$' 10 "$mark" >/dev/null
size=$(stat -c %s "$sound")
film_wait_size "$sound" $((size + rate * 2))
again=$(film_pitch "$sound" 0.25 "$rate")
e2e_note "after B: $again Hz"
[ "$again" -ge 420 ] && [ "$again" -le 460 ] || e2e_fail "after B the sound is at $again Hz, not 440"
e2e_key ctrl+e
e2e_wait_exit >/dev/null
echo "PASS"
