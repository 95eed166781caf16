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
e2e_wait_log "bus: no session bus"

# The transport bar's caption is the play time: it runs, and F3 stops it.
vbar=$(e2e_wait_window '^00 : 00 : 0[1-9]\.[0-9]$' 10)
e2e_focus "$win"
e2e_key F3
sleep 0.5
t1=$(xdotool getwindowname "$vbar")
sleep 0.5
t2=$(xdotool getwindowname "$vbar")
[ "$t1" = "$t2" ] || e2e_fail "the play time ran on after F3 ($t1, $t2)"

e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status"
[ "$(e2e_log_count 'no session bus')" = 1 ] || e2e_fail "the missing bus was not logged exactly once"
echo "PASS"
