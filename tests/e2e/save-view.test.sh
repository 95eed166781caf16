#!/usr/bin/env bash
# "save" on the transform page with the real file dialog: a name typed
# without an extension is saved with the dialog's default one, "png"; a
# name with an extension is kept as typed.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
source "$(dirname "$E2E_LIB")/ui-lib.sh"
ui_start
ui_transform_page

# Saves under the typed name (in the folder the dialog opens in) and waits
# for the file written; prints its path.
save_as() {
  local typed=$1 mark dialog
  mark=$(e2e_mark)
  ui_click_save
  dialog=$(ui_wait_focused "Save As")
  e2e_type "$typed"
  e2e_shot "$E2E_WORK/dialog.png"
  e2e_key Return
  e2e_wait_no_window "^Save As\$" 10
  e2e_wait_event saved "/media/image/" 10 "$mark"
}

images="$E2E_WORK/prog/media/image"
got=$(save_as saved-blur)
[ "$got" = "$images/saved-blur.png" ] || e2e_fail "\"saved-blur\" was saved as \"$got\""
[ ! -e "$images/saved-blur" ] || e2e_fail "a file without the extension was written too"
[ "$(identify -format %m "$got")" = PNG ] || e2e_fail "$got is not a PNG"

got=$(save_as kept.png)
[ "$got" = "$images/kept.png" ] || e2e_fail "\"kept.png\" was saved as \"$got\""
sheet_click_cancel
echo "PASS"
