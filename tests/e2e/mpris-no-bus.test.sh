#!/usr/bin/env bash
# Without a session bus (a bare X session) the player runs as before: it
# plays, its keys work, it ends cleanly, and the log says once that remote
# control is off.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
# The harness's bus address names no bus unless a test starts one.
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_wait_event state Running 10 >/dev/null

# F3 pauses.
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key F3
e2e_wait_event state Paused 5 "$mark" >/dev/null

e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status"
# The behaviour under test is the log's own line.
[ "$(e2e_log_count 'no session bus')" = 1 ] || e2e_fail "the missing bus was not logged exactly once"
echo "PASS"
