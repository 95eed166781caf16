#!/usr/bin/env bash
# The frame's keys on the frame: F3 pauses (the play time in the transport
# bar's caption stands still), F2 plays on (it moves again).
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"  # 10 s: long enough for every step
e2e_start_app clip.mp4
win=$(e2e_wait_main_window clip.mp4)
bar=$(e2e_wait_vbar)

caption_moves() {
  local before
  before=$(e2e_vbar_caption "$bar")
  sleep 0.6
  [ "$(e2e_vbar_caption "$bar")" != "$before" ]
}

e2e_until 10 "the play time to run" caption_moves
e2e_focus "$win"
e2e_key F3
sleep 0.3
caption_moves && e2e_fail "F3 on the main window did not pause (caption $(e2e_vbar_caption "$bar"))"
e2e_shot "$E2E_WORK/paused.png" "$win"

e2e_key F2
e2e_until 5 "the play time to run again after F2" caption_moves
echo "PASS"
