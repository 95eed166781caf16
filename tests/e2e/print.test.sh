#!/usr/bin/env bash
# Ctrl+P with no medium open: the printer dialog, a PDF file chosen in it
# with real keys, and the page read back shows the welcome screen (the
# gradient and the white title). The preview window opens and closes.
source "$E2E_LIB"
command -v pdftoppm >/dev/null || e2e_fail "pdftoppm (poppler-utils) is missing"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
e2e_start_driven_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key ctrl+n  # an empty document: the view shows the welcome screen
e2e_wait_event state NoMedia 10 "$mark" >/dev/null

mark=$(e2e_mark)
e2e_key ctrl+p
dialog=$(e2e_window print-dialog '^Print$' 20 "$mark")
e2e_focus "$dialog"
e2e_key alt+f  # the output file's field
e2e_key ctrl+a
e2e_type "$E2E_WORK/welcome.pdf"
e2e_key Return
e2e_wait_event printed "^1 .*/welcome\.pdf\$" 20 "$mark" >/dev/null
e2e_wait_hidden "$dialog" 10 "$mark"

pdftoppm -r 96 -png -singlefile "$E2E_WORK/welcome.pdf" "$E2E_WORK/page" || e2e_fail "the PDF does not read back"
page="$E2E_WORK/page.png"
# The picture is at the page's top left, the page white around it: the
# gradient's pixels are counted there (the share of the whole page from the
# count), which spares reading the whole page pixel by pixel.
convert "$page" -crop 440x290+0+0 +repage "$E2E_WORK/picture.png"
page_area=$(identify -format '%[fx:w*h]' "$page")
picture_area=$(identify -format '%[fx:w*h]' "$E2E_WORK/picture.png")
on_page() { awk -v s="$1" -v a="$picture_area" -v p="$page_area" 'BEGIN { print s * a / p }'; }
top=$(on_page "$(e2e_share "$E2E_WORK/picture.png" "abs(r - 96/255) < 0.02 && abs(g - 96/255) < 0.02 && b > 0.97")")
bottom=$(on_page "$(e2e_share "$E2E_WORK/picture.png" "abs(r - 96/255) < 0.02 && abs(g - 96/255) < 0.02 && b < 0.06")")
awk "BEGIN { exit !($top > 0.0005 && $bottom > 0.0005) }" || e2e_fail "no gradient on the page ($top, $bottom)"
# The title is white inside the picture.
title=$(e2e_share "$E2E_WORK/picture.png" "r > 0.97 && g > 0.97 && b > 0.97 && i > 20 && i < 430 && j > 20 && j < 280")
awk "BEGIN { exit !($title > 0.005) }" || e2e_fail "no white title text on the page ($title)"

# The preview (57609) has no key: the command is sent as a button would.
mark=$(e2e_mark)
echo "command 57609" > "$E2E_DRIVER"
preview=$(e2e_window preview '^Print Preview$' 20 "$mark")
e2e_shot "$E2E_WORK/preview.png" "$preview"
e2e_focus "$preview"
e2e_key alt+F4  # the window manager closes it, as its close button would
e2e_wait_hidden "$preview" 10 "$mark"
e2e_wait_event driver '^done command 57609$' 10 "$mark" >/dev/null
echo "PASS"
