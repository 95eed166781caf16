#!/usr/bin/env bash
# Open File in the real dialog: a.mpg clicked, c.mpg shift-clicked. a.mpg
# plays first, and the title "Default Files" in the playlist file holds a,
# b and c at positions 0, 1 and 2 (compared byte for byte after exit).
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
for n in a b c; do cp "$E2E_MEDIA/short.mpg" "$E2E_RUN/$n.mpg"; done
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
bar=$(e2e_wait_vbar)

mark=$(e2e_mark)
e2e_click_vbar_button "$bar" 1  # Open video file
dlg=$(e2e_window file-dialog '^Open$' 20 "$mark")
e2e_wait_event folder "^$E2E_RUN\$" 10 "$mark" >/dev/null
e2e_focus "$dlg"
# Typing a name selects its row: that shows where the rows are.
e2e_type a.mpg
selected_row() {
  e2e_shot "$E2E_WORK/dialog.png" "$dlg"
  read -r top bottom <<<"$(e2e_colour_rows "$E2E_WORK/dialog.png" '#308cc6')"
  [ -n "${top:-}" ]
}
e2e_until 10 "a selected row in the open dialog" selected_row
e2e_geometry "$dlg"
row=$((bottom - top + 1))
x=$((WX + WW / 3)) ya=$((WY + (top + bottom) / 2))
e2e_click "$x" "$ya"
xdotool keydown shift
e2e_click "$x" $((ya + 2 * row))
xdotool keyup shift
e2e_shot "$E2E_WORK/selected.png" "$dlg"
mark=$(e2e_mark)
e2e_key Return
e2e_wait_hidden "$dlg" 10 "$mark"

win=$(e2e_wait_main_window a.mpg 20 "$mark")
e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status"

{
  e2e_plt_long 1
  e2e_plt_string "Default Files"
  e2e_plt_long 3
  for i in 0 1 2; do
    n=$(printf 'abc' | cut -c$((i + 1)))
    e2e_plt_string "$n.mpg"
    e2e_plt_string "$E2E_RUN/$n.mpg"
    e2e_plt_long "$i"
  done
} >"$E2E_WORK/expected.plt"
cmp "$E2E_WORK/expected.plt" "$E2E_WORK/prog/_playlist.plt" ||
  { od -c "$E2E_WORK/prog/_playlist.plt" | head -20; e2e_fail "the playlist file differs"; }
echo "PASS"
