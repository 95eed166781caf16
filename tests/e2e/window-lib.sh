# Helpers for the tests of top-level windows: where they stand, how they
# stack, what their caption strip shows (sourced after lib.sh).

# Waits for the program to say a window of a role (main, bar, dialog) has
# been placed, after event number "after"; sets PLACED_ID (0x...) and
# PLACED_RECT ("x,y wxh" as the program says it).
#   win_wait_placed ROLE [AFTER] [TIMEOUT]
win_wait_placed() {
  local detail
  detail=$(e2e_wait_event placed "^0x[0-9a-f]+ $1 " "${3:-20}" "${2:-0}")
  PLACED_ID=${detail%% *}
  PLACED_RECT=${detail#* * }
}

# The outer rectangle of a managed window as the X server and the window
# manager have it, in the form of the event: "x,y wxh".
win_outer() {
  local FX FY FW FH WX WY WW WH
  e2e_frame_geometry "$1"
  echo "$FX,$FY ${FW}x$FH"
}

# Whether the window manager has put a caption and frame around the window.
win_has_frame() {
  local ext
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$ext" ] && [ "$ext" != "0,0,0,0" ]
}

# Fails unless the window stands at the rectangle ("x,y wxh") on the screen
# and in the program's last word on it.
win_expect_outer() {
  local id=$1 want=$2 what=$3 got
  got=$(win_outer "$id")
  [ "$PLACED_RECT" = "$want" ] || e2e_fail "$what: the program placed the window at $PLACED_RECT, not $want"
  [ "$got" = "$want" ] || e2e_fail "$what: the window stands at $got, not $want"
}

# Share (0..1) of the pixels of rectangle x y w h of a screenshot that have
# the transport bar's background: green and blue 215 under a red ramp.
win_bar_share() {
  local shot=$1 x=$2 y=$3 w=$4 h=$5
  e2e_crop "$shot" "$x" "$y" "$w" "$h" "$E2E_WORK/bar-area.png"
  e2e_share "$E2E_WORK/bar-area.png" "abs(g - 215/255) < 0.03 && abs(b - 215/255) < 0.03"
}

# What the caption strip at the top of a floating frame shows, from a
# screenshot of the frame alone: prints "WIDTH LAST" where WIDTH is how many
# columns the text spans and LAST how many rows its last glyph spans (a
# digit spans most of the strip; an ellipsis's dot two or three rows).
win_caption_ink() {
  convert "$1" -depth 8 txt:- | awk -F'[,:() ]+' '
    NR > 1 {
      x = $1; y = $2; r = $3; g = $4; b = $5
      if (x == 1) strip[y] = (b > 140 && r < 110)
      px[x, y] = (r > 150 && g > 150 && b > 150)
      if (x > w) w = x
      if (y > h) h = y
    }
    END {
      for (y = 1; y <= h && strip[y]; y++) rows = y
      for (x = 1; x < w; x++)
        for (y = 1; y <= rows; y++)
          if (px[x, y]) { ink[x] = 1; if (!(x in top) || y < top[x]) top[x] = y; if (y > bottom[x]) bottom[x] = y }
      first = -1; last = -1
      for (x = 1; x < w; x++) if (ink[x]) { if (first < 0) first = x; last = x }
      if (last < 0) { print 0, 0; exit }
      lo = top[last]; hi = bottom[last]
      for (x = last; x > 0 && ink[x]; x--) { if (top[x] < lo) lo = top[x]; if (bottom[x] > hi) hi = bottom[x] }
      print last - first + 1, hi - lo + 1
    }'
}
