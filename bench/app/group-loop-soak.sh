#!/usr/bin/env bash
# A group loop over three very short clips, as a user starts one: the real
# program on a virtual display with a window manager, its descriptors
# limited to 1024, "Open File" clicked on the transport bar and the three
# names typed into the dialog, group loop set in the control file. Counts
# the entry changes until ENTRIES (default 2000) and reports the program's
# memory and descriptors at the first entry and at the end; fails on any
# failed open, message box or exit. Then Ctrl+E must end the program with
# the title saved in its playlist file.
#
#   bench/app/group-loop-soak.sh BUILD_DIR [ENTRIES]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: group-loop-soak.sh BUILD_DIR [ENTRIES]}" && pwd)
entries=${2:-2000}
export E2E_PROGRAM=$build/bin/pomrel E2E_SAMPLE=$build/bin/Olmo.mpg
source "$root/tests/e2e/lib.sh"

e2e_start_display
clips="$E2E_RUN"
gst-launch-1.0 -q videotestsrc num-buffers=3 ! video/x-raw,width=160,height=120,framerate=30/1 ! jpegenc ! \
  avimux ! filesink location="$clips/a.avi"
gst-launch-1.0 -q audiotestsrc num-buffers=4 ! audio/x-raw,rate=44100,channels=2 ! wavenc ! \
  filesink location="$clips/b.wav"
gst-launch-1.0 -q videotestsrc num-buffers=3 pattern=ball ! video/x-raw,format=I420,width=160,height=120,framerate=30/1 ! \
  x264enc ! h264parse ! mp4mux ! filesink location="$clips/c.mp4"
printf '[media]\nloop=group\n' >"$E2E_RUN/loop.ini"

ulimit -n 1024
POMREL_LOG=debug e2e_start_app a.avi /c loop.ini
win=$(e2e_wait_main_window a.avi)
bar=$(e2e_wait_vbar)
sleep 1
e2e_click_vbar_button "$bar" 1  # Open video file
e2e_until 10 "the open dialog" sh -c "xdotool getactivewindow getwindowname | grep -qx 'Open'"
sleep 0.5
e2e_type '"a.avi" "b.wav" "c.mp4"'
e2e_key Return

opened() { e2e_log_count '^pomrel debug media: opened '; }
e2e_wait_log 'opened ".*/c.mp4"' 20
first=$(opened)
sample() { echo "$(awk '/VmRSS/ { printf "%.1f MiB", $2 / 1024 }' /proc/$E2E_APP_PID/status) $(ls /proc/$E2E_APP_PID/fd | wc -l) descriptors"; }
echo "entry $first: $(sample) (limit $(ulimit -n) descriptors)"
started=$SECONDS
last=0
while :; do
  n=$(opened)
  e2e_app_alive || e2e_fail "the program ended after $n openings"
  e2e_log_has 'cannot open|pomrel info message' && e2e_fail "an open failed after $n openings: $(grep -E 'cannot open|info message' "$E2E_LOG" | head -n 3)"
  [ "$n" -ge "$entries" ] && break
  if [ $((n / 250)) -ne $((last / 250)) ]; then echo "entry $n: $(sample) after $((SECONDS - started)) s"; fi
  last=$n
  sleep 1
done
echo "entry $n: $(sample) after $((SECONDS - started)) s"
e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 20)
[ "$status" = 0 ] || e2e_fail "exit status $status"
grep -q "Default Files" "$E2E_WORK/prog/_playlist.plt" 2>/dev/null || grep -rq "Default Files" "$E2E_WORK/data" ||
  e2e_fail "the title was not saved at exit"
echo "PASS: $n openings in a group loop under a limit of 1024 descriptors, title saved at exit"
