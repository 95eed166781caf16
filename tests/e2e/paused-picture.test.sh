#!/usr/bin/env bash
# A paused picture survives what the window goes through while nothing new
# comes from the video: minimised and brought back (the server forgets the
# window's pixels, and the player must put the picture there again), and
# made larger (the picture is made again from the paused frame for the new
# view: 61 dB against FFmpeg's scaling of the frame, where blowing up the
# picture made for the old view gave 35 dB).
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/bars-720p.mp4" "$E2E_RUN/clip.mp4"
e2e_start_app clip.mp4
win=$(e2e_wait_main_window clip.mp4)
e2e_wait_event painted video 10 >/dev/null
e2e_log_has 'pictures are put on the video window from shared memory' ||
  e2e_fail "the pictures did not go to the window from shared memory"
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key F3
# Paused, the sink has put its last picture: nothing changes on the screen.
e2e_wait_event state Paused 5 "$mark" >/dev/null
read -r w h x y <<<"$(e2e_picture_placement)"
[ -n "$w" ] || e2e_fail "the view did not say where it drew the picture"
e2e_shot "$E2E_WORK/before.png" "$win"
e2e_crop "$E2E_WORK/before.png" "$x" "$y" "$w" "$h" "$E2E_WORK/picture-before.png"

mark=$(e2e_mark)
xdotool windowminimize --sync "$win"
e2e_wait_hidden "$win" 5 "$mark"
mark=$(e2e_mark)
xdotool windowactivate --sync "$win"
e2e_wait_event painted video 5 "$mark" >/dev/null
e2e_shot "$E2E_WORK/restored.png" "$win"
e2e_crop "$E2E_WORK/restored.png" "$x" "$y" "$w" "$h" "$E2E_WORK/picture-restored.png"
psnr=$(e2e_psnr "$E2E_WORK/picture-restored.png" "$E2E_WORK/picture-before.png")
e2e_note "the paused ${w}x${h} picture brought back: $psnr dB against before"
e2e_psnr_at_least "$psnr" 50 || e2e_fail "the paused picture did not come back ($psnr dB)"

# The transport bar stays above the window it belongs to: out of the way
# of the larger window, it hides none of the picture.
xdotool windowmove "$(e2e_wait_vbar)" 100 400
xdotool windowsize --sync "$win" 900 700
e2e_until 5 "the picture fitted to the larger view" \
  bash -c '[ "$(grep -a -oE "picture [0-9]+x[0-9]+ at" "$0" | tail -1)" != "picture ${1}x${2} at" ]' "$E2E_LOG" "$w" "$h"
read -r w2 h2 x2 y2 <<<"$(e2e_picture_placement)"
[ "$w2" -gt "$w" ] || e2e_fail "the picture is ${w2}x${h2}, no larger than before (${w}x${h})"
ffmpeg -v error -y -i "$E2E_RUN/clip.mp4" -frames:v 1 \
  -vf "scale=$w2:$h2:flags=bilinear+full_chroma_int:in_color_matrix=bt709" "$E2E_WORK/reference.png"
# The picture made again from the paused frame follows the one first put
# at the new size (the old picture blown up): it is the one that stays.
sharp_again() {
  e2e_shot "$E2E_WORK/larger.png" "$win"
  e2e_crop "$E2E_WORK/larger.png" "$x2" "$y2" "$w2" "$h2" "$E2E_WORK/picture-larger.png"
  psnr=$(e2e_psnr "$E2E_WORK/picture-larger.png" "$E2E_WORK/reference.png")
  e2e_psnr_at_least "$psnr" 50
}
e2e_until_quiet 10 sharp_again || e2e_fail "the paused picture after the resize is $psnr dB from FFmpeg's"
e2e_note "the paused picture at ${w2}x${h2} after the resize: $psnr dB against FFmpeg's bilinear"
echo "PASS"
