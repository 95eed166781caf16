#!/usr/bin/env bash
# A video larger than the default window plays shrunk to the window's
# picture area: what the screen shows matches the same frame scaled by
# FFmpeg's bilinear filter with colour worked out at every pixel (as the
# view shows it; by default FFmpeg shares it between pixel pairs). The
# colour bars catch swapped colours (red and blue swapped score 4 dB), the
# BT.601 matrix used on this BT.709 video (29 dB) and a picture moved by a
# row (32 dB); the chequerboard in the middle catches a shrink without a
# filter (nearest-neighbour, 25 dB).
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/bars-720p.mp4" "$E2E_RUN/clip.mp4"
e2e_start_app clip.mp4
win=$(e2e_wait_main_window clip.mp4)
# Only the log says when the pictures are shrunk for the view (until the
# view is known they are converted at the video's own size); three pictures
# painted after it were shrunk so, whatever was under way.
e2e_wait_log 'pictures converted here to [0-9]+x[0-9]+ from I420'
e2e_wait_events 3 painted video 10 "$(e2e_mark)"
e2e_shot "$E2E_WORK/window.png" "$win"

read -r w h x y <<<"$(e2e_picture_placement)"
[ -n "$w" ] || e2e_fail "the view did not say where it drew the picture"
grep -qE "pictures converted here to ${w}x${h} " "$E2E_LOG" || e2e_fail "drawn at ${w}x${h}, not at the size it was shrunk to"

ffmpeg -v error -y -i "$E2E_RUN/clip.mp4" -frames:v 1 -vf "scale=$w:$h:flags=bilinear+full_chroma_int:in_color_matrix=bt709" \
  "$E2E_WORK/bilinear.png"
convert "$E2E_WORK/window.png" -crop "${w}x${h}+$x+$y" +repage "$E2E_WORK/picture.png"
psnr=$(e2e_psnr "$E2E_WORK/picture.png" "$E2E_WORK/bilinear.png")
e2e_note "picture ${w}x${h} at $x,$y: $psnr dB against FFmpeg's bilinear"
e2e_psnr_at_least "$psnr" 40 || e2e_fail "the picture is $psnr dB from FFmpeg's bilinear scaling"
echo "PASS"
