# Helpers of the film-night tests (subtitles, tracks, deinterlacing), sourced
# after lib.sh.

# A window manager that leaves Alt+Space to the program: openbox's own
# configuration takes the key for its client menu (as most desktops do), so
# the player's window menu would never open. Start the display with
# E2E_NO_WM=1, then call this.
film_start_wm() {
  sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$E2E_WORK/openbox-rc.xml"
  grep -q 'A-space' "$E2E_WORK/openbox-rc.xml" && e2e_fail "openbox's configuration still takes Alt+Space"
  HOME="$E2E_WORK" openbox --sm-disable --config-file "$E2E_WORK/openbox-rc.xml" >/dev/null 2>&1 &
  _e2e_pids+=($!)
  e2e_until 10 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
}

# Opens the window menu with Alt+Space and waits until it is on the screen;
# prints the menu's items.
film_open_window_menu() {
  local win=$1 mark
  mark=$(e2e_mark)
  e2e_focus "$win"
  xdotool key alt+space
  e2e_wait_event menu 'Help' 10 "$mark"
}

# Presses a key in an open menu and waits for the pop-up it opens; prints
# its items.
film_open_popup() {
  local key=$1 pattern=$2 mark
  mark=$(e2e_mark)
  xdotool key "$key"
  e2e_wait_event menu "$pattern" 10 "$mark"
}

# Alt+Space, then the pop-up the key opens: fails unless the window menu
# ends in the frame's Help pop-up and the two track pop-ups, and the pop-up
# holds exactly the items expected; leaves it open.
film_expect_popup() {
  local win=$1 key=$2 expected=$3 items pattern
  items=$(film_open_window_menu "$win")
  [[ $items == *" | Help | Subtitles | Audio" ]] || e2e_fail "the window menu holds \"$items\""
  # Each character that means something in a pattern stands for itself.
  pattern="^$(printf '%s' "$expected" | sed 's/[*+?(){}|.$]/[&]/g')\$"
  items=$(film_open_popup "$key" "$pattern")
  e2e_note "pop-up: $items"
  [ "$items" = "$expected" ] || e2e_fail "the pop-up holds \"$items\", not \"$expected\""
}

# Presses keys (in the window, or in an open menu when no window is given)
# and waits for the stream event that says which track was chosen.
film_choose() {
  local win=$1 stream=$2 mark
  shift 2
  mark=$(e2e_mark)
  [ -n "$win" ] && e2e_focus "$win"
  xdotool key "$@"
  e2e_wait_event stream "^$stream\$" 10 "$mark" >/dev/null
}

# The first event of the kind after "after", and the first "painted" after
# it: the number of that picture's event (the screen shows what the first
# event said from then on).
film_picture_after() {
  local kind=$1 pattern=$2 after=${3:-0} found
  e2e_wait_event "$kind" "$pattern" "${4:-20}" "$after" >/dev/null
  found=$(awk -v kind="$kind" -v pattern="$pattern" -v after="$after" '
    $1 + 0 > after + 0 && $2 == kind { d = $0; sub(/^[0-9]+ [^ ]+ ?/, "", d); if (d ~ pattern) { print $1; exit } }' \
    "$E2E_EVENTS")
  e2e_wait_event painted video 10 "$found" >/dev/null
  awk -v after="$found" '$1 + 0 > after + 0 && $2 == "painted" { print $1; exit }' "$E2E_EVENTS"
}

# The height of the part of a window's screenshot above its status bar:
# the rows from the top (a few pixels of border left out) down to the first
# light one, the bar's face.
film_view_height() {
  local file=$1 h
  h=$(identify -format %h "$file")
  convert "$file" -colorspace gray -scale "1x${h}!" -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\):.*gray(\([0-9.]*\)).*/\1 \2/p' |
    awk -v h="$h" '{ level[$1] = $2 } END { for (y = 5; y < h && level[y] <= 200; y++) ; print y }'
}

# Pixels of a PNG brighter than anything the test films show (their bars
# are at 75 %): the faces of drawn subtitles.
film_white_pixels() {
  convert "$1" -colorspace sRGB -fx 'r > 0.95 && g > 0.95 && b > 0.95 ? 1 : 0' -format '%[fx:round(mean * w * h)]' info:
}

# How much the rows of a PNG's grey levels disagree with the rows beside
# them, and its columns with the columns beside them: "VERTICAL HORIZONTAL",
# the means of |2 p - p(before) - p(after)|. Two fields of a moving picture
# woven into one frame comb: the vertical figure grows at every edge.
film_combing() {
  local file=$1 w h
  read -r w h <<<"$(identify -format '%w %h' "$file")"
  convert "$file" -colorspace gray -depth 8 gray:- | python3 -c '
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
p = sys.stdin.buffer.read()
rows = [p[r * w:(r + 1) * w] for r in range(h)]
v = sum(abs(2 * rows[r][c] - rows[r - 1][c] - rows[r + 1][c]) for r in range(1, h - 1) for c in range(w))
s = sum(abs(2 * rows[r][c] - rows[r][c - 1] - rows[r][c + 1]) for r in range(h) for c in range(1, w - 1))
print(f"{v / ((h - 2) * w):.2f} {s / (h * (w - 2)):.2f}")' "$w" "$h"
}

# The pitch in Hz of the last SECONDS of a file of 16-bit mono samples at
# RATE, from its zero crossings.
film_pitch() {
  local file=$1 seconds=$2 rate=$3
  python3 -c '
import struct, sys
rate, seconds = int(sys.argv[2]), float(sys.argv[3])
data = open(sys.argv[1], "rb").read()
n = int(rate * seconds)
data = data[len(data) // 2 * 2 - 2 * n:len(data) // 2 * 2]
s = struct.unpack("<%dh" % (len(data) // 2), data)
crossings = sum(1 for a, b in zip(s, s[1:]) if (a < 0) != (b < 0))
print(round(crossings / 2 / (len(s) / rate)))' "$file" "$rate" "$seconds"
}

# The pitch of the second that follows in a sound file (16-bit mono at
# RATE), read from its last quarter second; fails unless it is within 5 %
# of the pitch expected.
film_expect_pitch() {
  local file=$1 rate=$2 expected=$3 what=$4 size pitch
  size=$(stat -c %s "$file")
  film_wait_size "$file" $((size + rate * 2))
  pitch=$(film_pitch "$file" 0.25 "$rate")
  e2e_note "$what: $pitch Hz"
  [ $((pitch * 100)) -ge $((expected * 95)) ] && [ $((pitch * 100)) -le $((expected * 105)) ] ||
    e2e_fail "$what: the sound is at $pitch Hz, not $expected"
}

# The lower third of the view in two screenshots of the window, one with a
# subtitle and one without: "WHITE WHITE_AFTER DIFFERING", the white
# pixels in each and the pixels in which they differ.
film_compare_subtitles() {
  local with=$1 without=$2 width height
  width=$(identify -format %w "$without")
  height=$(film_view_height "$without")
  [ "$height" -gt 100 ] || e2e_fail "no view found in the window ($height rows)"
  e2e_crop "$with" 0 $((height * 2 / 3)) "$width" $((height / 3)) "$E2E_WORK/with-low.png"
  e2e_crop "$without" 0 $((height * 2 / 3)) "$width" $((height / 3)) "$E2E_WORK/without-low.png"
  echo "$(film_white_pixels "$E2E_WORK/with-low.png") $(film_white_pixels "$E2E_WORK/without-low.png")" \
    "$(e2e_pixels_differing "$E2E_WORK/with-low.png" "$E2E_WORK/without-low.png")"
}

# Waits until a file is at least BYTES long.
film_wait_size() {
  local file=$1 bytes=$2 timeout=${3:-20}
  e2e_until "$timeout" "$file to reach $bytes bytes" sh -c '[ "$(stat -c %s "$0" 2>/dev/null || echo 0)" -ge "$1" ]' "$file" "$bytes"
}
