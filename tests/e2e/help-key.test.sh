#!/usr/bin/env bash
# F1 opens the help's address with the desktop's opener (the real
# xdg-open). When nothing can show it, the user is told so in a message box
# and the log says why at error level; when a browser takes it, no message.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"

# The opener finds only what the test gives it: no desktop of its own, no
# programs registered for addresses, and the browser named in BROWSER.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION MATE_DESKTOP_SESSION_ID
mkdir -p "$E2E_WORK/no-data"
export XDG_DATA_DIRS="$E2E_WORK/no-data"
export POMREL_HELP_URL="http://127.0.0.1:9/pomrel-help"

# No browser at all.
BROWSER="$E2E_WORK/no-such-browser" e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key F1
box=$(e2e_wait_event message 'The help could not be shown' 20 "$mark")
e2e_note "$box"
grep -qF "$POMREL_HELP_URL" <<<"$box" || e2e_fail "the message does not name the address: $box"
e2e_log_has '^pomrel error frame: ' || e2e_fail "no error in the log says why the help did not show"
e2e_shot "$E2E_WORK/no-browser.png"
e2e_key Return
e2e_focus "$win"
e2e_key ctrl+e
e2e_wait_exit 15 >/dev/null

# A browser that takes the address: it gets it, and nobody is bothered.
cat >"$E2E_WORK/browser" <<'SH'
#!/bin/sh
printf '%s\n' "$1" > "$(dirname "$0")/browsed.part" && mv "$(dirname "$0")/browsed.part" "$(dirname "$0")/browsed"
SH
chmod +x "$E2E_WORK/browser"
errors=$(e2e_log_count '^pomrel error ')
BROWSER="$E2E_WORK/browser" e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key F1
e2e_until 20 "the browser to get the address" test -s "$E2E_WORK/browsed"
[ "$(cat "$E2E_WORK/browsed")" = "$POMREL_HELP_URL" ] || e2e_fail "the browser got \"$(cat "$E2E_WORK/browsed")\""
# Once the opener has ended, the program hears of it; then it exits. A
# failure reported anyway would have shown a box first.
e2e_until 20 "the opener to end" sh -c "! pgrep -P $E2E_APP_PID -x xdg-open"
e2e_key ctrl+e
e2e_wait_exit 15 >/dev/null
e2e_has_event message '' "$mark" && e2e_fail "a message came though the browser took the address"
[ "$(e2e_log_count '^pomrel error ')" = "$errors" ] || e2e_fail "an error was logged though the browser took the address"
echo "PASS"
