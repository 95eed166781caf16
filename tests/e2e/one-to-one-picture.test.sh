#!/usr/bin/env bash
# A 720p video in a window sized to the video (fixed=false) is a few rows
# taller than the view, close enough to be drawn pixel for pixel and cut at
# the top and bottom. The player converts those pictures itself, and what the
# screen shows matches FFmpeg's conversion of the same frame, colour worked
# out at every pixel, to 33 dB: the two place chroma differently at the
# bars' sharp colour edges (we follow the stream's siting, on the left, and
# FFmpeg does not here), elsewhere they agree. The BT.601 matrix on this
# BT.709 video scores 28 dB. No window manager, so that nothing resizes the
# window afterwards.
E2E_NO_WM=1
source "$E2E_LIB"
e2e_start_display 1920x1200
cp "$E2E_MEDIA/bars-720p.mp4" "$E2E_RUN/clip.mp4"
printf '[control]\nfixed=false\n' >"$E2E_RUN/own.ini"
e2e_start_app clip.mp4 /c own.ini
win=$(e2e_wait_main_window clip.mp4)
# Only the log says when the pictures are converted for the view; three
# pictures painted after it were converted so, whatever was under way.
e2e_wait_log 'pictures converted here to 1280x720 from I420'
e2e_wait_events 3 painted video 10 "$(e2e_mark)"
e2e_shot "$E2E_WORK/window.png" "$win"

read -r w h x y <<<"$(e2e_picture_placement)"
[ "$w" = 1280 ] && [ "$h" = 720 ] || e2e_fail "drawn at ${w}x${h}, not one to one"

# The part of the picture inside the window, left of the transport bar
# (a window of its own over the video) and above the status bar, and the same
# part of FFmpeg's.
e2e_geometry "$win"
ww=$WW wh=$((WH - 30)) wx=$WX wy=$WY
bar=$(e2e_wait_vbar)
e2e_geometry "$bar"
[ $((WY - wy)) -lt "$wh" ] && [ $((WX - wx)) -lt "$ww" ] && ww=$((WX - wx))
# The window's own border (a few pixels round the view) is left out too.
left=$((x > 4 ? x : 4)) top=$((y > 4 ? y : 4))
right=$((x + w < ww - 4 ? x + w : ww - 4)) bottom=$((y + h < wh ? y + h : wh))
cw=$((right - left)) ch=$((bottom - top))
[ "$cw" -gt 600 ] && [ "$ch" -gt 600 ] || e2e_fail "only ${cw}x${ch} of the picture is in the window"
ffmpeg -v error -y -i "$E2E_RUN/clip.mp4" -frames:v 1 \
  -vf "scale=$w:$h:flags=bilinear+full_chroma_int:in_color_matrix=bt709" "$E2E_WORK/reference.png"
convert "$E2E_WORK/window.png" -crop "${cw}x${ch}+$left+$top" +repage "$E2E_WORK/picture.png"
convert "$E2E_WORK/reference.png" -crop "${cw}x${ch}+$((left - x))+$((top - y))" +repage "$E2E_WORK/expected.png"
psnr=$(e2e_psnr "$E2E_WORK/picture.png" "$E2E_WORK/expected.png")
e2e_note "picture ${w}x${h} at $x,$y, ${cw}x${ch} of it shown: $psnr dB against FFmpeg"
e2e_psnr_at_least "$psnr" 31 || e2e_fail "the picture is $psnr dB from FFmpeg's conversion"
echo "PASS"
