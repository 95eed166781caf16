#!/usr/bin/env bash
# The desktop's stop means stop: with three files playing as a title, a real
# `playerctl stop` leaves the player stopped on the first, rewound; play
# starts that entry again; the player's own F4 still goes on to the next.
source "$E2E_LIB"
e2e_start_display
e2e_start_session_bus
for n in one two three; do cp "$E2E_SAMPLE" "$E2E_RUN/$n.mpg"; done

pc() { playerctl --player=pomrel "$@" 2>/dev/null; }
status_is() { [ "$(pc status)" = "$1" ]; }

e2e_start_app one.mpg two.mpg three.mpg
e2e_wait_event opened 'one\.mpg$' 20 >/dev/null
win=$(e2e_wait_main_window one.mpg)
e2e_until 10 "the player playing on the bus" status_is Playing

mark=$(e2e_mark)
pc stop
e2e_until 10 "playerctl stop to stop the player" status_is Stopped
[ "$(pc metadata xesam:url)" = "file://$E2E_RUN/one.mpg" ] || e2e_fail "stop left $(pc metadata xesam:url) in the player"
e2e_has_event opened '' "$mark" && e2e_fail "stop opened $(e2e_wait_event opened '' 1 "$mark")"
awk -v p="$(pc position)" 'BEGIN { exit !(p < 0.05) }' || e2e_fail "stop left the position at $(pc position)"
e2e_shot "$E2E_WORK/stopped.png"

pc play
e2e_until 10 "play after stop" status_is Playing
[ "$(pc metadata xesam:url)" = "file://$E2E_RUN/one.mpg" ] || e2e_fail "play after stop plays $(pc metadata xesam:url)"
e2e_has_event opened '' "$mark" && e2e_fail "play after stop opened $(e2e_wait_event opened '' 1 "$mark")"

# F4 on the main window: the stop command as specified, the next entry.
e2e_focus "$win"
e2e_key F4
e2e_wait_event opened 'two\.mpg$' 10 "$mark" >/dev/null
e2e_until 10 "the next entry playing" status_is Playing
echo "PASS"
