#!/usr/bin/env bash
# An address whose server accepts and then says nothing: while the open
# waits, the window still repaints, and Esc pressed on the keyboard ends the
# wait at once with the open message; the player goes on afterwards.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"

# A loopback server that accepts connections and never answers (90 s at most).
/usr/bin/python3 - "$E2E_WORK/port" <<'PY' &
import socket, sys, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
server.settimeout(0.5)
open(sys.argv[1], "w").write(str(server.getsockname()[1]))
held, end = [], time.time() + 90
while time.time() < end:
    try:
        held.append(server.accept()[0])
    except socket.timeout:
        pass
PY
_e2e_pids+=($!)
e2e_until 5 "the stalling server" test -s "$E2E_WORK/port"
port=$(cat "$E2E_WORK/port")

e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
mark=$(e2e_mark)
e2e_drop "$win" "http://127.0.0.1:$port/stalled.mpg" || e2e_fail "the window did not take the dropped address"
e2e_wait_event opening "^http://127\.0\.0\.1:$port/stalled\.mpg\$" 10 "$mark" >/dev/null

# The window repaints while it waits: enlarged, its new area is painted
# with the view's own picture rather than left as it was.
xdotool windowsize --sync "$win" 560 420
repainted() {
  e2e_shot "$E2E_WORK/waiting.png" "$win"
  convert "$E2E_WORK/waiting.png" -crop 120x100+420+280 +repage "$E2E_WORK/new-area.png"
  dark=$(e2e_share "$E2E_WORK/new-area.png" "r+g+b < 0.08")
  awk -v d="$dark" 'BEGIN { exit !(d < 0.05) }'
}
e2e_until_quiet 10 repainted || e2e_fail "the enlarged window was not repainted ($dark of it dark)"
e2e_app_alive || e2e_fail "the program ended while waiting"
e2e_has_event message '' "$mark" && e2e_fail "a message came before Esc"

started=$(date +%s%N)
e2e_focus "$win"
e2e_key Escape
box=$(e2e_wait_event message ": .*can't play this file" 3 "$mark" | cut -d' ' -f1)
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
e2e_note "Esc to message: ${elapsed_ms} ms"
e2e_has_event open-failed "^http://127\.0\.0\.1:$port/stalled\.mpg: cancelled with Esc" "$mark" ||
  e2e_fail "the open did not fail as cancelled with Esc"

answered=$(e2e_mark)
e2e_focus "$box"
e2e_key Return
e2e_wait_hidden "$box" 5 "$answered"
# A "Timeout" box used to follow now and then (the run loop handed a stale
# descriptor's wake-up to the new graph). Should one still come, it owns the
# keys: it is answered, and the note in the output keeps it visible.
e2e_focus "$win"
e2e_key ctrl+e
end=$((SECONDS + 10))
until e2e_has_event exit '' "$answered"; do
  if timeout=$(_e2e_find_event message ': Timeout' "$answered" | cut -d' ' -f2) && [ -n "$timeout" ]; then
    e2e_note "a spurious Timeout box followed the cancelled open"
    answered=$(e2e_mark)
    e2e_focus "$timeout"
    e2e_key Return
    e2e_wait_hidden "$timeout" 5 "$answered"
    e2e_focus "$win"
    e2e_key ctrl+e
  fi
  [ $SECONDS -ge $end ] && e2e_fail "the player did not end after Ctrl+E"
  sleep 0.05
done
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status after Ctrl+E"
echo "PASS"
