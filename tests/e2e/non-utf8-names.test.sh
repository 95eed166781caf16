#!/usr/bin/env bash
# Files whose names are not UTF-8 open by their bytes: one named on the
# command line, one dropped on the window (the drop carries it escaped).
# Only the name's own bytes reach the files: a name made UTF-8 on the way
# names nothing, and the open would fail with the message.
source "$E2E_LIB"

e2e_start_display
latin=$(printf 'caf\xe9.avi')
raw=$(printf '\xff\xfe-clip.mp4')
cp "$E2E_MEDIA/clip.avi" "$E2E_RUN/$latin"
cp "$E2E_MEDIA/clip.mp4" "$E2E_RUN/$raw"

e2e_start_app "$latin"
e2e_wait_event opened '^caf.\.avi$' 10 >/dev/null
win=$(e2e_window main)

e2e_focus "$win"
mark=$(e2e_mark)
e2e_drop "$win" "file://$E2E_RUN/%FF%FE-clip.mp4" || e2e_fail "the window did not take the dropped file"
e2e_wait_event opened '/run/..-clip\.mp4$' 10 "$mark" >/dev/null
e2e_has_event open-failed && e2e_fail "an open failed: $(e2e_wait_event open-failed)"
e2e_has_event message && e2e_fail "a message came: $(e2e_wait_event message)"

e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status"
echo "PASS"
