#!/usr/bin/env bash
# Generates the bundled sample "Olmo.mpg": an MPEG-1 program stream in the
# Video CD shape (352x240 at 29.97 frames, MP2 audio at 44.1 kHz), about 5 s
# of a moving test picture with a tone.  Usage: make-sample-media.sh OUT.mpg
set -euo pipefail
out=$1
frames=${2:-150}
samples=$(( frames * 1001 * 44100 / 30000 / 1024 + 1 ))
tmp="$out.part"
# The multiplexer writes a constant rate, about 6,000 bytes a frame; on a
# loaded machine it has been seen to end a stream early without an error, so
# a short result is made again.
for attempt in 1 2 3; do
gst-launch-1.0 -q \
  videotestsrc pattern=smpte horizontal-speed=4 num-buffers="$frames" \
    ! video/x-raw,width=352,height=240,framerate=30000/1001 \
    ! videoconvert ! mpeg2enc format=1 ! mux. \
  audiotestsrc wave=sine freq=440 num-buffers="$samples" samplesperbuffer=1024 \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert \
    ! avenc_mp2 bitrate=224000 ! mpegaudioparse ! mux. \
  mplex name=mux format=vcd ! filesink location="$tmp"
[ "$(stat -c %s "$tmp")" -ge $(( frames * 5000 )) ] && break
echo "make-sample-media: $out came out short, making it again" >&2
[ "$attempt" = 3 ] && exit 1
done
mv -f "$tmp" "$out"
