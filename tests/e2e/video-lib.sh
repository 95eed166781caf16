# Helpers for the end-to-end tests of the video picture (sourced after
# lib.sh): pictures counted on the event stream, the view cut out of a
# screenshot, and whether it shows a picture and a moving one.

# A control file that keeps a medium playing (single loop) in a window of
# the default size at a known place, with the transport bar beside it.
video_control_file() {
  printf '[control]\nvbar=enable\n[vbar]\norgx=600\norgy=80\n[window]\norgx=100\norgy=80\nwidth=432\nheight=308\n[media]\nloop=single\n' >"$1"
}

# Waits until n pictures have reached the screen after event number "after".
video_wait_pictures() {
  local n=$1 after=$2 timeout=${3:-15}
  local end=$((SECONDS + timeout))
  until [ "$(e2e_count_events painted video "$after")" -ge "$n" ]; do
    e2e_app_alive || e2e_fail "the program ended while waiting for $n pictures"
    [ $SECONDS -ge $end ] && e2e_fail "fewer than $n pictures on the screen within ${timeout}s after #$after"
    sleep 0.05
  done
}

# The middle of the main window's client area, which the picture covers
# whatever bars the window shows, cut out of a screenshot taken once n more
# pictures (default 1) have reached the screen.
video_shot() {
  local win=$1 out=$2 n=${3:-1} WX WY WW WH mark
  mark=$(e2e_mark)
  video_wait_pictures "$n" "$mark"
  e2e_geometry "$win"
  e2e_shot "$E2E_WORK/video-screen.png"
  e2e_crop "$E2E_WORK/video-screen.png" $((WX + WW / 4)) $((WY + WH / 6)) $((WW / 2)) $((WH / 3)) "$out"
}

# Fails unless most of a cut-out is lit: the colour bars, not a black view.
video_expect_picture() {
  local file=$1 what=$2 lit
  lit=$(e2e_share "$file" "r+g+b > 0.45")
  awk -v l="$lit" 'BEGIN { exit !(l > 0.8) }' || e2e_fail "no picture $what (only $lit of the view is lit)"
}

# Fails unless two cut-outs differ in more than a tenth of their pixels:
# the moving bars moved.
video_expect_moved() {
  local a=$1 b=$2 what=$3 differing total
  differing=$(e2e_pixels_differing "$a" "$b")
  total=$(identify -format '%[fx:w*h]' "$a")
  awk -v d="$differing" -v t="$total" 'BEGIN { exit !(d > t / 10) }' ||
    e2e_fail "the picture did not move $what ($differing of $total pixels changed)"
}
