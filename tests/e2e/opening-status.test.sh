#!/usr/bin/env bash
# An address whose server accepts and then says nothing, dropped on the
# window: while the open waits, the status bar's message pane says
# "Opening …" (and shows it: the pane is painted anew), and once Esc gives
# the wait up it says "Pomrel Player XP" again.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"

# A loopback port that takes connections (the kernel completes them for a
# listening socket) and never says a word, for 90 s at most.
/usr/bin/python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
open(sys.argv[1], "w").write(str(s.getsockname()[1])); time.sleep(90)' "$E2E_WORK/port" &
_e2e_pids+=($!)
e2e_until 5 "the stalling server" test -s "$E2E_WORK/port"
address="http://127.0.0.1:$(cat "$E2E_WORK/port")/stalled.mpg"

e2e_start_app
win_wait_placed main
main=$PLACED_ID
e2e_wait_event painted video >/dev/null
e2e_geometry "$main"
# The message pane: the left of the status bar, along the client's bottom.
pane="90x14+$WX+$((WY + WH - 17))"
e2e_shot "$E2E_WORK/before.png"
convert "$E2E_WORK/before.png" -crop "$pane" +repage "$E2E_WORK/pane-before.png"

mark=$(e2e_mark)
e2e_drop "$main" "$address" || e2e_fail "the window did not take the dropped address"
e2e_wait_event status '^0 Opening …$' 10 "$mark" >/dev/null
e2e_has_event open-failed "" "$mark" && e2e_fail "the open ended before the pane was looked at"
opening_shown() {
  e2e_shot "$E2E_WORK/opening.png"
  convert "$E2E_WORK/opening.png" -crop "$pane" +repage "$E2E_WORK/pane-opening.png"
  [ "$(e2e_pixels_differing "$E2E_WORK/pane-before.png" "$E2E_WORK/pane-opening.png")" -gt 20 ]
}
e2e_until 5 "the pane to show the new text" opening_shown
e2e_has_event open-failed "" "$mark" && e2e_fail "the open ended by itself while the pane was read"

mark=$(e2e_mark)
e2e_focus "$main"
e2e_key Escape
e2e_wait_event open-failed 'cancelled' 10 "$mark" >/dev/null
e2e_wait_event status '^0 Pomrel Player XP$' 10 "$mark" >/dev/null
e2e_wait_event message '' 10 "$mark" >/dev/null
e2e_key Return
e2e_app_alive || e2e_fail "the program ended after the message"
echo PASS
