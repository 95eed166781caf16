#!/usr/bin/env bash
# No descriptor left while a medium plays: the limit of the running player
# is lowered to the lowest descriptor it does not hold, so it can open none
# at all, however many its threads made it hold on this machine. Pressing
# the transport bar's "Hide progress bar" makes the view taller, and the
# shared-memory video output cannot get memory for pictures of the new size:
# the toolkit takes over, once, saying why, and the pictures keep coming on
# the screen, and moving.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/video-lib.sh"
# The undefined-behaviour checker needs free descriptors itself (see
# out-of-descriptors.test.sh).
if [[ $(ldd "$E2E_PROGRAM" 2>/dev/null) == *libubsan* ]]; then
  e2e_skip "the program is built with the undefined-behaviour checker, which needs free descriptors itself"
fi
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
video_control_file "$E2E_RUN/play.ini"
e2e_start_app Olmo.mpg /c play.ini
win=$(e2e_wait_main_window Olmo.mpg)
output=$(e2e_wait_event video-output)
[ "$output" = shm ] || e2e_skip "this display takes no pictures from shared memory ($output)"
bar=$(e2e_wait_vbar)
video_shot "$win" "$E2E_WORK/before.png"
video_expect_picture "$E2E_WORK/before.png" "before the descriptors went"

# The lowest free descriptor becomes the limit; again if the player closed
# one below it meanwhile, so that no gap is left.
lowest_free() {
  local n=0
  while [ -e "/proc/$E2E_APP_PID/fd/$n" ]; do n=$((n + 1)); done
  echo "$n"
}
for _ in 1 2 3 4 5; do
  limit=$(lowest_free)
  prlimit --pid "$E2E_APP_PID" --nofile="$limit:$limit"
  [ "$(lowest_free)" = "$limit" ] && break
done
[ "$(lowest_free)" = "$limit" ] || e2e_fail "the player keeps giving descriptors back"
e2e_note "no descriptor left: the limit is $limit, all below it held"

mark=$(e2e_mark)
e2e_click_vbar_button "$bar" 7
cause=$(e2e_wait_event video-output '^toolkit: ' 15 "$mark")
e2e_note "video output switched: $cause"
[[ $cause == *"Too many open files"* ]] || e2e_fail "the switch does not say the descriptors ran out: $cause"

video_shot "$win" "$E2E_WORK/after-1.png"
video_shot "$win" "$E2E_WORK/after-2.png" 10
video_expect_picture "$E2E_WORK/after-1.png" "once the toolkit took over"
video_expect_picture "$E2E_WORK/after-2.png" "ten pictures later"
video_expect_moved "$E2E_WORK/after-1.png" "$E2E_WORK/after-2.png" "once the toolkit took over"
[ "$(e2e_count_events video-output '' "$mark")" = 1 ] || e2e_fail "the output was switched more than once"
# The switch's cause shows the shortage held when the output failed; the
# output given up may close what it held below the limit afterwards, so the
# count is not looked at again.
echo PASS
