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
film_expect_pitch "$sound" "$rate" 440 "the first track"

film_expect_popup "$win" a "*Main (English) | Second (German)"
film_choose "" "audio 1" Down Return
# What the sinks held of the first track was dropped: what follows is the second's.
film_expect_pitch "$sound" "$rate" 1000 "after choosing the second track"
[ "$(e2e_count_events opened)" -eq 1 ] || e2e_fail "the medium was opened again"

film_expect_popup "$win" a "Main (English) | *Second (German)"
xdotool key Escape Escape
film_choose "$win" "audio 0" b
film_expect_pitch "$sound" "$rate" 440 "after B"
e2e_key ctrl+e
e2e_wait_exit >/dev/null
echo "PASS"
