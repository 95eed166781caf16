#!/usr/bin/env bash
# A message box owns its keys. Play vcd with no disc shows a message; Ctrl+E
# on it neither ends nor crashes the program, Esc closes only the box, and
# afterwards the main window's own keys work again (Ctrl+T opens the control
# sheet, Ctrl+E ends cleanly).
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
mkdir -p "$E2E_WORK/no-disc"
export POMREL_DRIVES="D=$E2E_WORK/no-disc"
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
bar=$(e2e_wait_vbar)

e2e_click_vbar_button "$bar" 2  # Play vcd
box=$(e2e_wait_event message "^0x[0-9a-f]+ Pomrel Player XP: Can't Find VCD Disk!" | cut -d' ' -f1)
e2e_focus "$box"
e2e_shot "$E2E_WORK/box.png" "$box"
# Keys come in the order they are pressed: had Ctrl+E closed the box or the
# program, Esc would land on the main window (where it closes the player)
# or nowhere, and the sheet below would never open.
mark=$(e2e_mark)
e2e_key ctrl+e
e2e_key Escape
e2e_wait_hidden "$box" 10 "$mark"
e2e_focus "$win"
e2e_key ctrl+t
sheet=$(e2e_window sheet "" 10 "$mark")
e2e_has_event exit "" "$mark" && e2e_fail "a key on the message box ended the program"
[ "$(e2e_count_events hidden '^0x[0-9a-f]+ main ' "$mark")" = 0 ] || e2e_fail "a key on the message box closed the main window"
e2e_focus "$sheet"
e2e_key Escape
e2e_wait_event sheet '^cancelled' 10 "$mark" >/dev/null

e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status after Ctrl+E on the main window"
echo "PASS"
