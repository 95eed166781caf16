#!/usr/bin/env bash
# Out of descriptors: with every descriptor the player may open taken but
# one (the new media graph's own), two files dropped on the window cannot be
# opened. The open message comes and is painted (the player keeps a few
# descriptors back for it), Return dismisses it, and the player still
# answers keys: Ctrl+E ends it with the dropped title saved in its playlist
# file. The driven player holds the descriptors itself, once the medium it
# played is closed and gone, so the shortage is the same on any machine,
# whatever the medium took there (decoder threads grow with the cores).
source "$E2E_LIB"
# The undefined-behaviour checker opens a pipe to test whether memory can be
# read, and reports any virtual call it cannot verify that way as an error:
# with no descriptor left, every such check fails in a sound program.
# (The listing is read whole: grep -q could end the pipe early.)
if [[ $(ldd "$E2E_PROGRAM" 2>/dev/null) == *libubsan* ]]; then
  e2e_skip "the program is built with the undefined-behaviour checker, which needs free descriptors itself"
fi
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
cp "$E2E_MEDIA/clip.avi" "$E2E_RUN/second.avi"
cp "$E2E_MEDIA/clip.mp4" "$E2E_RUN/third.mp4"

e2e_start_driven_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_wait_event painted video 10 >/dev/null
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key ctrl+n
e2e_wait_event state NoMedia 10 "$mark" >/dev/null
# One descriptor is left: the new media graph's own event descriptor
# (without it the graph cannot be made at all, a message of its own); the
# medium gets none.
mark=$(e2e_mark)
e2e_drive exhaust 1
e2e_note "$(e2e_wait_event driver '^holding ' 5 "$mark")"

e2e_geometry "$win"
mark=$(e2e_mark)
/usr/bin/python3 "$(dirname "$E2E_LIB")/xdnd-drop.py" "$win" $((WX + WW / 2)) $((WY + WH / 2)) \
  "file://$E2E_RUN/second.avi" "file://$E2E_RUN/third.mp4" || e2e_fail "the window did not take the dropped files"
box=$(e2e_wait_event message ": .*can't play this file" 15 "$mark" | cut -d' ' -f1)
e2e_has_event open-failed '/second\.avi: ' "$mark" || e2e_fail "no failure told for second.avi"

# The message box is on the screen and painted (its text is dark on light).
e2e_shot "$E2E_WORK/message.png" "$box"
light=$(e2e_share "$E2E_WORK/message.png" "r+g+b > 2.4")
dark=$(e2e_share "$E2E_WORK/message.png" "r+g+b < 0.6")
awk -v l="$light" -v d="$dark" 'BEGIN { exit !(l > 0.5 && d > 0.002) }' ||
  e2e_fail "the message box was not painted (light $light, dark $dark)"
# The title stops at the entry that cannot open; Return dismisses its
# message, which does not come back.
answered=$(e2e_mark)
e2e_focus "$box"
e2e_key Return
e2e_wait_hidden "$box" 5 "$answered"

mark=$(e2e_mark)
e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 15)
[ "$status" = 0 ] || e2e_fail "exit status $status after Ctrl+E"
e2e_has_event message '' "$answered" && e2e_fail "a message after the last entry: $(e2e_wait_event message '' 1 "$answered")"
playlist="$(e2e_program_folder)/_playlist.plt"
e2e_has_event saved "^$playlist\$" "$mark" || e2e_fail "the playlist file was not saved at exit"
grep -q "Default Files" "$playlist" || e2e_fail "no title \"Default Files\" in the playlist file"
grep -q "second.avi" "$playlist" || e2e_fail "the dropped file is not in the saved playlist"
echo "PASS"
