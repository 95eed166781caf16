#!/usr/bin/env bash
# Keys typed into a dialog's field are the field's: in the open dialog
# (Ctrl+O), "my clipx.mpg", four Lefts and a BackSpace leave "my clip.mpg"
# (Space typed, arrows moved the caret, neither stopped nor played), and
# Return opens that file.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
cp "$E2E_MEDIA/short.mpg" "$E2E_RUN/my clip.mpg"
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key ctrl+o
dlg=$(e2e_window file-dialog "" 20 "$mark")
e2e_focus "$dlg"
e2e_type "my clipx.mpg"
e2e_key Left Left Left Left BackSpace
e2e_shot "$E2E_WORK/typed.png" "$dlg"
mark=$(e2e_mark)
e2e_key Return
e2e_wait_hidden "$dlg" 10 "$mark"
e2e_wait_main_window "my clip.mpg" 20 "$mark" >/dev/null
echo "PASS"
