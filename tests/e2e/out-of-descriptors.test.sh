#!/usr/bin/env bash
# Out of descriptors: with the running player's limit lowered below what it
# holds, two files dropped on the window cannot be opened. The open message
# comes and is painted, Return dismisses it, and the player still answers
# keys: Ctrl+E ends it with the dropped title saved in its playlist file.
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

e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_wait_log 'opened ".*Olmo.mpg"' 10
sleep 1
# Below what the player holds: descriptors it gives back when the playing
# medium is closed can be taken again, new ones cannot.
held=$(ls "/proc/$E2E_APP_PID/fd" | wc -l)
limit=$((held - 8))
prlimit --pid "$E2E_APP_PID" --nofile="$limit:$limit"
e2e_note "descriptor limit lowered to $limit (the player held $held)"

e2e_focus "$win"
e2e_geometry "$win"
/usr/bin/python3 "$(dirname "$E2E_LIB")/xdnd-drop.py" "$win" $((WX + WW / 2)) $((WY + WH / 2)) \
  "file://$E2E_RUN/second.avi" "file://$E2E_RUN/third.mp4" || e2e_fail "the window did not take the dropped files"
e2e_wait_log "pomrel info message: .*can't play this file" 15
e2e_log_has 'cannot open ".*second.avi"' || e2e_fail "the log does not name the file that failed"

# The message box is on the screen and painted (its text is dark on light).
# It has the program's name for its caption, as the main window may now.
message_box() { xdotool search --onlyvisible --name '^Pomrel Player XP$' 2>/dev/null | grep -vx "$win" | tail -n 1 || true; }
for _ in $(seq 50); do
  box=$(message_box)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || e2e_fail "no message box on the screen"
sleep 0.5
e2e_shot "$E2E_WORK/message.png" "$box"
light=$(e2e_share "$E2E_WORK/message.png" "r+g+b > 2.4")
dark=$(e2e_share "$E2E_WORK/message.png" "r+g+b < 0.6")
awk -v l="$light" -v d="$dark" 'BEGIN { exit !(l > 0.5 && d > 0.002) }' ||
  e2e_fail "the message box was not painted (light $light, dark $dark)"
# Each entry of the dropped title that cannot open says so; Return goes on.
for attempt in 1 2 3 4; do
  e2e_focus "$box"
  e2e_key Return
  e2e_until 5 "the message box to close" sh -c "! xdotool search --onlyvisible --name '^Pomrel Player XP\$' | grep -qx $box"
  e2e_app_alive || e2e_fail "the program ended after the message"
  sleep 1
  box=$(message_box)
  [ -n "$box" ] || break
done
[ -z "$box" ] || e2e_fail "the open message keeps coming back"

e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 15)
[ "$status" = 0 ] || e2e_fail "exit status $status after Ctrl+E"
playlist="$(e2e_program_folder)/_playlist.plt"
grep -q "Default Files" "$playlist" || e2e_fail "no title \"Default Files\" in the playlist file"
grep -q "second.avi" "$playlist" || e2e_fail "the dropped file is not in the saved playlist"
echo "PASS"
