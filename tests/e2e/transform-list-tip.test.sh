#!/usr/bin/env bash
# The transform list is narrower than some names ("Brightness and
# Contrast"): the pointer resting on such a row shows the whole name as a
# tip; on a row that fits, the list's own tip.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
workbench_start

mark=$(e2e_mark)
sheet_open ctrl+t
sheet_click_tab 2
e2e_wait_event transforms '^[0-9]+ listed, row 0 remembered$' 10 "$mark" >/dev/null
# Chosen by typing, the row is scrolled into the list's five.
sheet_click 40 8
mark=$(e2e_mark)
e2e_type "Brightness"
e2e_wait_event chosen '^[0-9]+ Brightness and Contrast: created' 10 "$mark" >/dev/null

# The pointer down the list's rows (dialog units 6 to 44), resting on each
# until its tip comes up.
found=
tips=()
for y in 6 13 20 27 34 41; do
  mark=$(e2e_mark)
  e2e_move $(sheet_point 40 "$y")
  tip=$(e2e_wait_event tip '' 10 "$mark")
  tips+=("$tip")
  if [ "$tip" = "Brightness and Contrast" ]; then
    found=$y
    break
  fi
done
e2e_note "tips down the list: ${tips[*]}"
[ -n "$found" ] || e2e_fail "no row showed the whole name \"Brightness and Contrast\""
e2e_shot "$E2E_WORK/tip.png"
[ "${tips[0]}" = "Transform List" ] || [ "$found" = 6 ] ||
  e2e_fail "the top row, which fits, showed \"${tips[0]}\" instead of the list's own tip"
echo "PASS"
