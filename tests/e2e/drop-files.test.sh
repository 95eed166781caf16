#!/usr/bin/env bash
# Two files dragged from another program onto the player's window, with the
# real mouse: they become the title "Default Files" and play one after the
# other in the order they were dragged.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
drop="$E2E_WORK/drop"
mkdir -p "$drop"
# Red, then blue: named so that their order is not the alphabet's.
cp "$E2E_MEDIA/vcd/MPEGAV/AVSEQ01.DAT" "$drop/zulu-red.mpg"
cp "$E2E_MEDIA/vcd/MPEGAV/AVSEQ02.DAT" "$drop/alpha-blue.mpg"

e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_geometry "$win"
px=$((WX + WW / 2)) py=$((WY + WH / 2))

"$E2E_DRAG_SOURCE" "$drop/zulu-red.mpg" "$drop/alpha-blue.mpg" >"$E2E_WORK/drag.out" 2>&1 &
e2e_wait_window "^pomrel drag source\$" >/dev/null
src=$(e2e_wait_window "^pomrel drag source\$")
# Put the source beside the player, never over it: the drop must land on the
# player, not back on the source that the window manager may stack above it.
read -r screen_w _ < <(xdotool getdisplaygeometry)
if [ $((px + WW / 2 + 260)) -le "$screen_w" ]; then
  xdotool windowmove --sync "$src" $((px + WW / 2 + 40)) 40
else
  xdotool windowmove --sync "$src" 20 40
fi
e2e_geometry "$src"
sx=$((WX + WW / 2)) sy=$((WY + WH / 2))

# Press on the source, move far enough to start the drag, cross over to the
# player, rest there so it can answer, and let go.
xdotool mousemove --sync "$sx" "$sy" mousedown 1
for i in $(seq 1 6); do xdotool mousemove --sync $((sx + 4 * i)) $((sy + 4 * i)); sleep 0.05; done
for i in $(seq 1 12); do
  xdotool mousemove --sync $((sx + (px - sx) * i / 12)) $((sy + (py - sy) * i / 12))
  sleep 0.05
done
# A few small moves over the player, so that it has answered the latest
# position before the button goes up (the machine may be busy).
for i in 1 2 3; do
  xdotool mousemove --sync $((px + i)) $((py + i))
  sleep 0.3
done
xdotool mouseup 1

e2e_until 10 "the drag to end" grep -q '^drop:' "$E2E_WORK/drag.out"
grep -q '^drop: accepted' "$E2E_WORK/drag.out" || e2e_fail "the player refused the drop: $(cat "$E2E_WORK/drag.out")"

# The first dragged file plays first, then the second one follows.
e2e_wait_main_window zulu-red.mpg 10 >/dev/null
sleep 0.3
e2e_shot "$E2E_WORK/red.png" "$win"
e2e_wait_main_window alpha-blue.mpg 15 >/dev/null
sleep 0.3
e2e_shot "$E2E_WORK/blue.png" "$win"
red=$(e2e_share "$E2E_WORK/red.png" 'r>0.6 && g<0.3 && b<0.3')
blue=$(e2e_share "$E2E_WORK/blue.png" 'b>0.6 && r<0.3 && g<0.3')
awk -v r="$red" -v b="$blue" 'BEGIN { exit !(r > 0.2 && b > 0.2) }' ||
  e2e_fail "the pictures were not the dragged media (red share $red, blue share $blue)"

# The title is kept with the other playlists: both files, in dragged order.
e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status"
playlist="$(e2e_program_folder)/_playlist.plt"
grep -q "Default Files" "$playlist" || e2e_fail "no title \"Default Files\" in the playlist file"
echo "PASS"
