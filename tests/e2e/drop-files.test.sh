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
# Another program: it is found by its own caption.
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
# player, and let go once the player has answered a position twice: the
# dragging program tells the next position only after the answer to the
# last, so by the second it knows the drop is welcome.
mark=$(e2e_mark)
e2e_move "$sx" "$sy"
xdotool mousedown 1
for i in $(seq 1 6); do e2e_move $((sx + 4 * i)) $((sy + 4 * i)); done
for i in $(seq 1 12); do e2e_move $((sx + (px - sx) * i / 12)) $((sy + (py - sy) * i / 12)); done
end=$((SECONDS + 10)) i=0
until [ "$(e2e_count_events drag '' "$mark")" -ge 2 ]; do
  [ $SECONDS -ge $end ] && e2e_fail "the player did not answer the drag over it"
  i=$((i + 1))
  e2e_move $((px + i % 8)) $((py + i % 8))
  sleep 0.05
done
xdotool mouseup 1

e2e_until 10 "the drag to end" grep -q '^drop:' "$E2E_WORK/drag.out"
grep -q '^drop: accepted' "$E2E_WORK/drag.out" || e2e_fail "the player refused the drop: $(cat "$E2E_WORK/drag.out")"

# The first dragged file plays first, then the second one follows.
red=$(e2e_wait_event_number opened '/zulu-red\.mpg$' 10 "$mark")
e2e_wait_event painted video 10 "$red" >/dev/null
e2e_shot "$E2E_WORK/red.png" "$win"
blue=$(e2e_wait_event_number opened '/alpha-blue\.mpg$' 15 "$red")
e2e_wait_event painted video 10 "$blue" >/dev/null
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
