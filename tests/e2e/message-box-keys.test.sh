#!/usr/bin/env bash
# A message box owns its keys. Play vcd with no disc shows a message; Ctrl+E
# on it neither ends nor crashes the program, Esc closes only the box, and
# afterwards the main window's own keys work again (Ctrl+E ends cleanly).
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
mkdir -p "$E2E_WORK/no-disc"
export POMREL_DRIVES="D=$E2E_WORK/no-disc"
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
bar=$(e2e_wait_vbar)
box_title='^Pomrel Player XP$'

e2e_click_vbar_button "$bar" 2  # Play vcd
e2e_wait_log "pomrel info message: Pomrel Player XP: Can't Find VCD Disk!"
box=$(e2e_wait_window "$box_title")
e2e_focus "$box"
e2e_shot "$E2E_WORK/box.png" "$box"
e2e_key ctrl+e
sleep 0.5
e2e_app_alive || e2e_fail "Ctrl+E on the message box ended the program"
[ -n "$(xdotool search --onlyvisible --name "$box_title" 2>/dev/null)" ] || e2e_fail "Ctrl+E closed the box"

e2e_key Escape
e2e_wait_no_window "$box_title"
sleep 0.5
e2e_app_alive || e2e_fail "Esc on the message box ended the program"
e2e_wait_main_window Olmo.mpg >/dev/null

e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status after Ctrl+E on the main window"
echo "PASS"
