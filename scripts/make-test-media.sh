#!/usr/bin/env bash
# Generates the media the tests and benchmarks play, with GStreamer alone.
# Usage: make-test-media.sh OUTDIR
# Every file is written beside its final name and renamed, so an interrupted
# run never leaves a truncated medium that a later run would take as done.
set -euo pipefail
out=${1:?usage: make-test-media.sh OUTDIR}
mkdir -p "$out/vcd/MPEGAV"

gst() { gst-launch-1.0 -q "$@" >/dev/null; }

# MPEG-1 program stream in the Video CD shape: 352x240 at 29.97 frames, MP2
# audio. $1 output, $2 frames, $3 videotestsrc pattern.
vcd_stream() {
    local file=$1 frames=$2 pattern=$3
    local samples=$(( frames * 1001 * 44100 / 30000 / 1024 + 1 ))
    gst videotestsrc pattern="$pattern" num-buffers="$frames" \
          ! video/x-raw,width=352,height=240,framerate=30000/1001 \
          ! videoconvert ! mpeg2enc format=1 ! mux. \
        audiotestsrc wave=sine freq=440 num-buffers="$samples" samplesperbuffer=1024 \
          ! audio/x-raw,rate=44100,channels=2 ! audioconvert \
          ! avenc_mp2 bitrate=224000 ! mpegaudioparse ! mux. \
        mplex name=mux format=vcd ! filesink location="$file.part"
    # The multiplexer writes a constant rate, about 6,000 to 7,000 bytes a
    # frame; on a loaded machine it has been seen to end a stream early
    # without an error, which made playback tests fail at random.
    local size
    size=$(stat -c %s "$file.part")
    if [ "$size" -lt $(( frames * 5000 )) ]; then
        echo "make-test-media: $file came out short ($size bytes for $frames frames)" >&2
        return 1
    fi
    mv -f "$file.part" "$file"
}

# Makes a Video CD stream, again when it comes out short.
vcd_stream_checked() {
    local attempt
    for attempt in 1 2 3; do
        vcd_stream "$@" && return 0
    done
    echo "make-test-media: giving up on $1" >&2
    return 1
}

# A picture whose colours the tests check: the first frame of short.mpg is
# the colour-bar pattern (white bar on the left); the two Video CD tracks
# differ (red and blue).
vcd_stream_checked "$out/short.mpg" 60 smpte
vcd_stream_checked "$out/vcd/MPEGAV/AVSEQ01.DAT" 30 red
vcd_stream_checked "$out/vcd/MPEGAV/AVSEQ02.DAT" 30 blue

gst audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
    ! wavenc ! filesink location="$out/clip.wav.part"
mv -f "$out/clip.wav.part" "$out/clip.wav"

gst avimux name=mux ! filesink location="$out/clip.avi.part" \
    videotestsrc pattern=smpte num-buffers=25 ! video/x-raw,width=320,height=240,framerate=25/1 \
      ! jpegenc ! mux. \
    audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,format=S16LE,rate=44100,channels=2 \
      ! mux.
mv -f "$out/clip.avi.part" "$out/clip.avi"

gst audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
    ! audioconvert ! lamemp3enc ! xingmux ! id3v2mux ! filesink location="$out/clip.mp3.part"
mv -f "$out/clip.mp3.part" "$out/clip.mp3"

# AIFF: big-endian samples from a parser that adds its pad while it reads.
gst audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
    ! audioconvert ! aiffmux ! filesink location="$out/clip.aiff.part"
mv -f "$out/clip.aiff.part" "$out/clip.aiff"

# 10 s of 720p H.264 with AAC, for the benchmarks.
gst mp4mux name=mux ! filesink location="$out/h264-720p.mp4.part" \
    videotestsrc pattern=ball num-buffers=300 ! video/x-raw,width=1280,height=720,framerate=30/1 \
      ! videoconvert ! x264enc speed-preset=ultrafast key-int-max=30 ! h264parse ! mux. \
    audiotestsrc num-buffers=431 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
      ! audioconvert ! avenc_aac ! aacparse ! mux.
mv -f "$out/h264-720p.mp4.part" "$out/h264-720p.mp4"

# 720p H.264 in the usual 8-bit 4:2:0 and BT.709, larger than the default window: still
# colour bars with a one-pixel chequerboard in the middle, which a filtered
# shrink turns into an even colour and an unfiltered one into noise.
gst mp4mux name=mux ! filesink location="$out/bars-720p.mp4.part" \
    compositor name=mix sink_1::xpos=384 sink_1::ypos=216 \
      ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1,colorimetry=bt709 \
      ! x264enc speed-preset=ultrafast pass=quant quantizer=12 key-int-max=90 ! h264parse ! mux. \
    videotestsrc pattern=smpte100 num-buffers=90 ! video/x-raw,width=1280,height=720,framerate=30/1 ! mix. \
    videotestsrc pattern=checkers-1 num-buffers=90 ! video/x-raw,width=512,height=288,framerate=30/1 ! mix.
mv -f "$out/bars-720p.mp4.part" "$out/bars-720p.mp4"

# A short H.264 clip at 25 frames for the frame-step test on MP4.
gst mp4mux name=mux ! filesink location="$out/clip.mp4.part" \
    videotestsrc pattern=ball num-buffers=50 ! video/x-raw,width=320,height=240,framerate=25/1 \
      ! videoconvert ! x264enc speed-preset=ultrafast key-int-max=25 ! h264parse ! mux.
mv -f "$out/clip.mp4.part" "$out/clip.mp4"

# A download damaged in the middle: fragmented H.264 of 8 s in half-second
# fragments, where the fragment at 5 s claims to be larger than the file.
# The first seconds play; then the demuxer gives up with an error.
gst mp4mux fragment-duration=500 name=mux ! filesink location="$out/damaged.mp4.part" \
    videotestsrc pattern=ball num-buffers=200 ! video/x-raw,width=320,height=240,framerate=25/1 \
      ! videoconvert ! x264enc speed-preset=ultrafast key-int-max=25 ! h264parse ! mux.
damage_fragment() {
    local file=$1 wanted=$2 offset=0 fragments=0 end b0 b1 b2 b3
    end=$(stat -c %s "$file")
    while [ "$offset" -lt "$end" ]; do
        read -r b0 b1 b2 b3 <<<"$(od -An -tu1 -N4 -j"$offset" "$file")"
        if [ "$(dd if="$file" bs=1 skip=$((offset + 4)) count=4 2>/dev/null)" = moof ]; then
            fragments=$((fragments + 1))
            if [ "$fragments" -eq "$wanted" ]; then
                printf '\x7f\xff\xff\xff' | dd of="$file" bs=1 seek="$offset" conv=notrunc 2>/dev/null
                return 0
            fi
        fi
        offset=$((offset + ((b0 * 256 + b1) * 256 + b2) * 256 + b3))
        [ $((b0 + b1 + b2 + b3)) -gt 0 ] || break
    done
    echo "make-test-media: $file has no fragment $wanted" >&2
    return 1
}
damage_fragment "$out/damaged.mp4.part" 11
mv -f "$out/damaged.mp4.part" "$out/damaged.mp4"

# Standard MIDI file, format 0, one track, 96 ticks per quarter: four notes.
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60' > "$out/tiny.mid.part"
printf 'MTrk\x00\x00\x00\x27' >> "$out/tiny.mid.part"
printf '\x00\xc0\x00' >> "$out/tiny.mid.part"
for note in '\x3c' '\x40' '\x43' '\x48'; do
    printf "\x00\x90${note}\x60\x60\x80${note}\x40" >> "$out/tiny.mid.part"
done
printf '\x00\xff\x2f\x00' >> "$out/tiny.mid.part"
mv -f "$out/tiny.mid.part" "$out/tiny.mid"

printf 'This is a plain text file, not a medium.\n' > "$out/notmedia.txt"
