#!/usr/bin/env bash
# The playlist page with real clicks and typing: a new title renamed in
# place and filled with three files, a Video CD tree on a mapped drive, an
# address, a title deleted; "close" with a title selected plays its first
# entry; after exit the playlist file holds exactly these edits.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/sheet-lib.sh"
export POMREL_DRIVES="E=$E2E_MEDIA/vcd"
e2e_start_display
mkdir -p "$E2E_WORK/prog"
printf '\0\0\0\0' >"$E2E_WORK/prog/_playlist.plt"   # an empty playlist
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
for f in a b c; do cp "$E2E_SAMPLE" "$E2E_RUN/$f.mpg"; done
e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_wait_event state Running 10 >/dev/null
e2e_focus "$win"
sheet_open ctrl+t
mark=$(e2e_mark)
sheet_click_tab 0
e2e_wait_event page '^0 ' 5 "$mark" >/dev/null

# A new title is edited in place: type its name over "default".
new_title() {
  sheet_click 15 118
  xdotool key ctrl+a
  e2e_type "$1"
  e2e_key Return
}
# "add" opens its menu at its top-right corner: file, vcd, url.
add_from_menu() {
  local mark
  mark=$(e2e_mark)
  sheet_click 77 118
  e2e_window menu "" 5 "$mark" >/dev/null
  read -r bx by < <(sheet_point 94 112)
  e2e_click $((bx + 25)) $((by + 12 + 23 * $1))
}

new_title Mine
mark=$(e2e_mark)
add_from_menu 0
dialog=$(e2e_window file-dialog "" 10 "$mark")
e2e_focus "$dialog"
e2e_type '"a.mpg" "b.mpg" "c.mpg"'
mark=$(e2e_mark)
e2e_key Return
e2e_wait_hidden "$dialog" 10 "$mark"

new_title Disc
add_from_menu 1

new_title Net
mark=$(e2e_mark)
add_from_menu 2
url=$(e2e_window dialog '^Open Internet Video $' 10 "$mark")
e2e_focus "$url"
e2e_type radio
e2e_key Tab
e2e_type 'http://example.invalid/stream'
mark=$(e2e_mark)
e2e_key Return
e2e_wait_hidden "$url" 10 "$mark"

new_title Tmp
sheet_click 43 118  # delete
e2e_shot "$E2E_WORK/playlist.png"

# The first row is "Mine": choose it and close; its first entry plays.
sheet_click 20 16
closings=$(sheet_closings)
sheet_click_close
sheet_wait_closed "$closings" >/dev/null
win=$(e2e_wait_main_window a.mpg 10 "$closings")

e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 15)
[ "$status" = 0 ] || e2e_fail "exit status $status"

# The playlist file, read back: titles with their entries in position order.
actual=$(python3 - "$E2E_WORK/prog/_playlist.plt" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = 0
def num():
    global at
    v, = struct.unpack_from('<i', data, at); at += 4; return v
def text():
    global at
    n = data[at]; at += 1
    if n == 0xFF:
        n, = struct.unpack_from('<H', data, at); at += 2
    s = data[at:at + n].decode(); at += n; return s
out = []
for _ in range(num()):
    title = text()
    entries = sorted((num_pos, name, loc) for name, loc, num_pos in
                     [(text(), text(), num()) for _ in range(num())])
    out.append(title + ': ' + ', '.join(f'{p} {n} {l}' for p, n, l in entries))
assert at == len(data), 'trailing bytes'
print('\n'.join(sorted(out)))
PY
)
expected="Disc: 0 AVSEQ01.DAT $E2E_MEDIA/vcd/MPEGAV/AVSEQ01.DAT, 1 AVSEQ02.DAT $E2E_MEDIA/vcd/MPEGAV/AVSEQ02.DAT
Mine: 0 a.mpg $E2E_RUN/a.mpg, 1 b.mpg $E2E_RUN/b.mpg, 2 c.mpg $E2E_RUN/c.mpg
Net: 0 radio http://example.invalid/stream"
[ "$actual" = "$expected" ] || e2e_fail "playlist file holds:
$actual
expected:
$expected"
echo PASS
