#!/usr/bin/env bash
# Ctrl+E on the main window, pressed on the keyboard, ends the program cleanly.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status after Ctrl+E"
[ "$(e2e_wait_event exit '' 1)" = 0 ] || e2e_fail "the program told another exit status"
echo "PASS"
