#!/usr/bin/env bash
# Nothing to open (no file named, no sample in the current folder, beside
# the program or in a data folder): the user reads why, and the program ends
# with a failure status once the message is answered.
source "$E2E_LIB"
e2e_start_display
export XDG_DATA_DIRS="$E2E_WORK/no-share"
e2e_start_app
box=$(e2e_wait_event message '' 20 | cut -d' ' -f1)
e2e_focus "$box"
e2e_key Return
status=$(e2e_wait_exit 10)
[ "$status" != 0 ] || e2e_fail "exit status 0 although nothing could be opened"
echo "PASS"
