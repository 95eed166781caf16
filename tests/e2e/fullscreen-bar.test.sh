#!/usr/bin/env bash
# A full-screen start (control file: mode=fullscreen, keyboard, transport bar
# and status bar on) under a window manager: the floating transport bar is
# seen over the video where it stands, and stays over it when the main
# window is clicked and activated.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/window-lib.sh"
e2e_start_display 1280x800
cp "$E2E_MEDIA/h264-720p.mp4" "$E2E_RUN/clip.mp4"
cat >"$E2E_RUN/full.ini" <<'EOF'
[control]
keyboard=enable
vbar=enable
statusbar=show
[window]
mode=fullscreen
EOF
e2e_start_app clip.mp4 /c full.ini
win_wait_placed main
main=$PLACED_ID
win_expect_outer "$main" "-2,-2 1284x804" "the full-screen window"
mark=$(e2e_mark)
win_wait_placed bar
bar=$PLACED_ID
read -r bx by bw bh < <(sed -E 's/^(-?[0-9]+),(-?[0-9]+) ([0-9]+)x([0-9]+)$/\1 \2 \3 \4/' <<<"$PLACED_RECT")
e2e_wait_event painted video 20 >/dev/null

# The bar's own background (green and blue 215 under a red ramp) fills most
# of its rectangle; the video around it has none of it.
bar_seen() {
  e2e_shot "$E2E_WORK/$1.png"
  local share
  share=$(win_bar_share "$E2E_WORK/$1.png" "$bx" "$by" "$bw" "$bh")
  awk -v s="$share" 'BEGIN { exit !(s > 0.5) }'
}
e2e_until 10 "the bar over the video" bar_seen start
around=$(win_bar_share "$E2E_WORK/start.png" $((bx - bw - 20)) "$by" "$bw" "$bh")
awk -v s="$around" 'BEGIN { exit !(s < 0.05) }' || e2e_fail "the video beside the bar looks like the bar ($around)"

# A click on the video activates the main window; the bar stays on top.
e2e_click 400 600
e2e_until 5 "the main window active" sh -c "[ \$((\$(xdotool getactivewindow))) = \$(($main)) ]"
bar_seen clicked || e2e_fail "the bar went behind the main window once it was activated"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
order=$(for w in $stacking; do [ $((w)) = $((main)) ] && echo main; [ $((w)) = $((bar)) ] && echo bar; done | tr '\n' ' ')
[ "$order" = "main bar " ] || e2e_fail "stacking from the bottom: $order"
e2e_app_alive || e2e_fail "the program ended"
echo PASS
