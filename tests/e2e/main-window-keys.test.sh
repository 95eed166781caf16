#!/usr/bin/env bash
# The frame's keys on the frame: F3 pauses, F2 plays on, and the pictures
# come again.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"  # 10 s: long enough for every step
e2e_start_app clip.mp4
win=$(e2e_wait_main_window clip.mp4)
e2e_wait_event state Running 10 >/dev/null

e2e_focus "$win"
mark=$(e2e_mark)
e2e_key F3
e2e_wait_event state Paused 5 "$mark" >/dev/null
e2e_shot "$E2E_WORK/paused.png" "$win"

mark=$(e2e_mark)
e2e_key F2
running=$(e2e_wait_event_number state Running 5 "$mark")
e2e_wait_event painted video 5 "$running" >/dev/null
echo "PASS"
