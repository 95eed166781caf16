#!/usr/bin/env bash
# Generates the media the tests and benchmarks play, with GStreamer alone.
# Usage: make-test-media.sh [-k] OUTDIR [SET|FILE...]
#        make-test-media.sh --list [SET...]
# SET is "tests" (the default: small files for the test build) or "bench"
# (10 s clips at 720p and 1080p for the playback benchmarks, made only when
# the benchmarks are built or a benchmark asks for them); FILE names one
# medium of the table below. -k keeps the files that are there already.
# --list prints the files of the sets, one a line, for the build.
# Every file is written beside its final name and renamed, so an interrupted
# run never leaves a truncated medium that a later run would take as done.
set -euo pipefail

gst() { gst-launch-1.0 -q "$@" >/dev/null; }
has() { gst-inspect-1.0 --exists "$1"; }

# The media, one a line: set, file, generator and its arguments. Each
# generator writes its first argument; the caller renames it.
table() {
    cat <<'EOF'
tests short.mpg                 vcd_stream_checked 60 smpte
tests vcd/MPEGAV/AVSEQ01.DAT    vcd_stream_checked 30 red
tests vcd/MPEGAV/AVSEQ02.DAT    vcd_stream_checked 30 blue
tests clip.wav                  wav_clip
tests clip.avi                  avi_clip
tests clip.mp3                  mp3_clip
tests clip.aiff                 aiff_clip
tests h264-720p.mp4             h264_ball 1280x720 300
tests bars-720p.mp4             bars_720p
tests clip.mp4                  clip_mp4
tests damaged.mp4               damaged_mp4
tests tiny.mid                  tiny_midi
tests notmedia.txt              not_media
tests film-tracks.mkv           film_tracks
tests film-ass.mkv              film_ass ffmpeg
tests film-beside.mp4           film_beside
tests film-beside.srt           film_beside_srt
tests film-interlaced.mkv       film_interlaced
tests film-dvdsub.mkv           film_dvdsub ffmpeg dvbsubenc
bench bench-h264-420-8bit-720p.mp4    bench_clip 1280x720 I420 x264enc
bench bench-h264-420-8bit-1080p.mp4   bench_clip 1920x1080 I420 x264enc
bench bench-h264-420-10bit-720p.mp4   bench_clip 1280x720 I420_10LE x264enc
bench bench-h264-420-10bit-1080p.mp4  bench_clip 1920x1080 I420_10LE x264enc
bench bench-hevc-420-10bit-720p.mp4   bench_clip 1280x720 I420_10LE x265enc
bench bench-hevc-420-10bit-1080p.mp4  bench_clip 1920x1080 I420_10LE x265enc
bench bench-h264-444-10bit-720p.mp4   bench_clip 1280x720 Y444_10LE x264enc
bench bench-h264-444-10bit-1080p.mp4  bench_clip 1920x1080 Y444_10LE x264enc
EOF
}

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
        mplex name=mux format=vcd ! filesink location="$file"
    # The multiplexer writes a constant rate, about 6,000 to 7,000 bytes a
    # frame; on a loaded machine it has been seen to end a stream early
    # without an error, which made playback tests fail at random.
    local size
    size=$(stat -c %s "$file")
    if [ "$size" -lt $(( frames * 5000 )) ]; then
        echo "make-test-media: $file came out short ($size bytes for $frames frames)" >&2
        return 1
    fi
}

# Makes a Video CD stream, again when it comes out short. The first picture
# of short.mpg is the colour-bar pattern (white bar on the left), whose
# colours the tests check; the two Video CD tracks differ (red and blue).
vcd_stream_checked() {
    local attempt
    for attempt in 1 2 3; do
        vcd_stream "$@" && return 0
    done
    echo "make-test-media: giving up on $1" >&2
    return 1
}

wav_clip() {
    gst audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
        ! wavenc ! filesink location="$1"
}

avi_clip() {
    gst avimux name=mux ! filesink location="$1" \
        videotestsrc pattern=smpte num-buffers=25 ! video/x-raw,width=320,height=240,framerate=25/1 \
          ! jpegenc ! mux. \
        audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,format=S16LE,rate=44100,channels=2 \
          ! mux.
}

mp3_clip() {
    gst audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
        ! audioconvert ! lamemp3enc ! xingmux ! id3v2mux ! filesink location="$1"
}

# AIFF: big-endian samples from a parser that adds its pad while it reads.
aiff_clip() {
    gst audiotestsrc num-buffers=43 samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 \
        ! audioconvert ! aiffmux ! filesink location="$1"
}

# The encoder takes whatever format comes first in its list (10-bit 4:4:4
# with this x264) unless a caps filter says otherwise: every H.264 clip
# names its format, 8-bit 4:2:0 as users have it unless the row says else.
#
# H.264 8-bit 4:2:0 with AAC, 30 frames a second. $1 output, $2 size, $3 frames.
h264_ball() {
    local file=$1 size=$2 frames=$3
    gst mp4mux name=mux ! filesink location="$file" \
        videotestsrc pattern=ball num-buffers="$frames" \
          ! video/x-raw,width=${size%x*},height=${size#*x},framerate=30/1 \
          ! videoconvert ! video/x-raw,format=I420 \
          ! x264enc speed-preset=ultrafast key-int-max=30 ! h264parse ! mux. \
        audiotestsrc num-buffers=$(( frames * 44100 / 30 / 1024 + 1 )) samplesperbuffer=1024 \
          ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! aacparse ! mux.
}

# 720p H.264 in the usual 8-bit 4:2:0 and BT.709, larger than the default window: still
# colour bars with a one-pixel chequerboard in the middle, which a filtered
# shrink turns into an even colour and an unfiltered one into noise.
bars_720p() {
    gst mp4mux name=mux ! filesink location="$1" \
        compositor name=mix sink_1::xpos=384 sink_1::ypos=216 \
          ! video/x-raw,format=I420,width=1280,height=720,framerate=30/1,colorimetry=bt709 \
          ! x264enc speed-preset=ultrafast pass=quant quantizer=12 key-int-max=90 ! h264parse ! mux. \
        videotestsrc pattern=smpte100 num-buffers=90 ! video/x-raw,width=1280,height=720,framerate=30/1 ! mix. \
        videotestsrc pattern=checkers-1 num-buffers=90 ! video/x-raw,width=512,height=288,framerate=30/1 ! mix.
}

# A short H.264 clip at 25 frames for the frame-step test on MP4.
clip_mp4() {
    gst mp4mux name=mux ! filesink location="$1" \
        videotestsrc pattern=ball num-buffers=50 ! video/x-raw,width=320,height=240,framerate=25/1 \
          ! videoconvert ! video/x-raw,format=I420 ! x264enc speed-preset=ultrafast key-int-max=25 \
          ! h264parse ! mux.
}

# 10 s for the playback benchmarks: moving colour bars (and their noise)
# under a moving ball, encoded as a download would be (B-frames, CABAC:
# "veryfast", not "ultrafast"; the bit rate of a download of its size), with
# AAC. $1 output, $2 size, $3 the encoder's input format (its bit depth and
# chroma), $4 the encoder (x264enc or x265enc).
bench_clip() {
    local file=$1 size=$2 format=$3 encoder=$4 parse=h264parse
    [ "$encoder" = x265enc ] && parse=h265parse
    # About what downloads of these sizes have: 4 and 8 Mbit/s.
    local kbits=$(( ${size#*x} * 4000 / 720 ))
    gst mp4mux name=mux ! filesink location="$file" \
        compositor name=mix \
          ! video/x-raw,width=${size%x*},height=${size#*x},framerate=30/1 \
          ! videoconvert ! video/x-raw,format="$format" \
          ! "$encoder" speed-preset=veryfast bitrate="$kbits" key-int-max=60 ! "$parse" ! mux. \
        videotestsrc pattern=smpte horizontal-speed=3 num-buffers=300 \
          ! video/x-raw,width=${size%x*},height=${size#*x},framerate=30/1 ! mix. \
        videotestsrc pattern=ball background-color=0x00000000 num-buffers=300 \
          ! video/x-raw,format=AYUV,width=${size%x*},height=${size#*x},framerate=30/1 ! mix. \
        audiotestsrc wave=sine freq=440 num-buffers=431 samplesperbuffer=1024 \
          ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_aac ! aacparse ! mux.
}

# A download damaged in the middle: fragmented H.264 of 8 s in half-second
# fragments, where the fragment at 5 s claims to be larger than the file.
# The first seconds play; then the demuxer gives up with an error.
damaged_mp4() {
    local file=$1
    gst mp4mux fragment-duration=500 name=mux ! filesink location="$file" \
        videotestsrc pattern=ball num-buffers=200 ! video/x-raw,width=320,height=240,framerate=25/1 \
          ! videoconvert ! video/x-raw,format=I420 ! x264enc speed-preset=ultrafast key-int-max=25 \
          ! h264parse ! mux.
    damage_fragment "$file" 11
}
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

# Standard MIDI file, format 0, one track, 96 ticks per quarter: four notes.
tiny_midi() {
    local file=$1
    printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60' > "$file"
    printf 'MTrk\x00\x00\x00\x27' >> "$file"
    printf '\x00\xc0\x00' >> "$file"
    for note in '\x3c' '\x40' '\x43' '\x48'; do
        printf "\x00\x90${note}\x60\x60\x80${note}\x40" >> "$file"
    done
    printf '\x00\xff\x2f\x00' >> "$file"
}

not_media() { printf 'This is a plain text file, not a medium.\n' > "$1"; }

# --- A film night: sound and subtitle tracks, subtitles beside a film, an
# interlaced picture. Still pictures where subtitles are looked for, so that
# only the text tells two frames apart.

# SubRip cues, one a line as "start end text" with times in seconds; files
# shorter than about 130 bytes are not recognised as subtitles.
srt_cues() {
    local n=0 start end text
    while read -r start end text; do
        n=$((n + 1))
        printf '%d\n%s --> %s\n%s\n\n' "$n" "$(srt_time "$start")" "$(srt_time "$end")" "$text"
    done
}
srt_time() { printf '00:00:%02d,%03d' "${1%.*}" "$((10#${1#*.} * 100))"; }

# Two sound tracks that differ in pitch and language (English 440 Hz "Main",
# German 1000 Hz "Second") and an English SubRip track, under 20 s of still
# colour bars.
film_tracks() {
    local file=$1
    srt_cues >"$file.srt" <<'CUES'
1.0 8.0 Embedded subtitle
9.0 16.0 The second cue of the film
17.0 19.5 The end of the film
CUES
    gst matroskamux name=mux ! filesink location="$file" \
        videotestsrc pattern=smpte75 num-buffers=200 ! video/x-raw,width=320,height=240,framerate=10/1,format=I420 \
          ! x264enc speed-preset=ultrafast key-int-max=20 ! h264parse ! mux. \
        audiotestsrc wave=sine freq=440 num-buffers=431 samplesperbuffer=1024 ! audio/x-raw,rate=22050,channels=1 \
          ! audioconvert ! avenc_aac bitrate=32000 ! aacparse ! taginject tags="language-code=eng,title=Main" ! mux. \
        audiotestsrc wave=sine freq=1000 num-buffers=431 samplesperbuffer=1024 ! audio/x-raw,rate=22050,channels=1 \
          ! audioconvert ! avenc_aac bitrate=32000 ! aacparse ! taginject tags="language-code=deu,title=Second" ! mux. \
        filesrc location="$file.srt" ! subparse ! text/x-raw,format=utf8 ! taginject tags="language-code=eng" ! mux.
    rm -f "$file.srt"
}

# The same film with an ASS track, styled with override tags (FFmpeg muxes
# it; GStreamer has no ASS writer, and the row is left out without FFmpeg).
film_ass() {
    local file=$1 tracks=$1.tracks.mkv
    film_tracks "$tracks"
    cat >"$file.ass" <<'ASS'
[Script Info]
ScriptType: v4.00+
PlayResX: 320
PlayResY: 240

[V4+ Styles]
Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding
Style: Default,DejaVu Sans,16,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
Dialogue: 0,0:00:01.00,0:00:08.00,Default,,0,0,0,,{\b1}Styled{\b0} subtitle\Nin two rows
ASS
    ffmpeg -v error -y -i "$tracks" -i "$file.ass" -map 0:v -map 1 -c copy -f matroska "$file"
    rm -f "$file.ass" "$tracks"
}

# H.264 in MP4, and the SubRip file of the same name that goes beside it.
film_beside() {
    gst mp4mux name=mux ! filesink location="$1" \
        videotestsrc pattern=smpte75 num-buffers=200 ! video/x-raw,width=320,height=240,framerate=10/1,format=I420 \
          ! x264enc speed-preset=ultrafast key-int-max=20 ! h264parse ! mux.
}
film_beside_srt() {
    srt_cues >"$1" <<'CUES'
0.5 15.0 Subtitles beside the film
15.5 18.0 They come from a file
18.5 19.5 Named as the film is
CUES
}

# Interlaced H.264, 25 frames of two fields a second, top field first, made
# from 50 progressive pictures of colour bars moving 6 pixels a picture: the
# two fields of a frame are 6 pixels apart at every edge, so a frame shown
# as it is combs.
film_interlaced() {
    gst matroskamux name=mux ! filesink location="$1" \
        videotestsrc pattern=smpte100 horizontal-speed=6 num-buffers=200 \
          ! video/x-raw,width=352,height=288,framerate=50/1,format=I420 \
          ! interlace field-pattern=1:1 top-field-first=true \
          ! x264enc speed-preset=ultrafast interlaced=true key-int-max=25 ! h264parse ! mux.
}

# A DVD subtitle track (pictures) under 6 s of still colour bars, its cues
# from SubRip. FFmpeg encodes DVD subtitles only from pictures, so GStreamer
# first renders the text and encodes it as DVB subtitles beside the video in
# a transport stream; FFmpeg turns those into DVD subtitles on a 320x240
# canvas. The last cue only makes the DVB decoder give out the one before.
film_dvdsub() {
    local file=$1
    srt_cues >"$file.srt" <<'CUES'
1.0 3.0 Picture subtitle
4.0 5.0 A second one
5.5 5.9 End
CUES
    gst mpegtsmux name=mux ! filesink location="$file.ts" \
        videotestsrc pattern=smpte75 num-buffers=60 ! video/x-raw,width=320,height=240,framerate=10/1,format=I420 \
          ! x264enc speed-preset=ultrafast key-int-max=20 ! h264parse ! mux. \
        filesrc location="$file.srt" ! subparse \
          ! textrender valignment=bottom halignment=center font-desc="DejaVu Sans Bold 16" \
          ! video/x-raw,format=AYUV,width=320,height=240 ! dvbsubenc ! mux.
    # FFmpeg's DVB decoder finds fault with that last cue; it is of no use here.
    ffmpeg -v error -y -canvas_size 320x240 -i "$file.ts" -map 0:v -map 0:s -c:v copy -c:s dvdsub \
        -metadata:s:s:0 language=eng -f matroska "$file" 2> >(grep -v "Invalid object location" >&2)
    rm -f "$file.srt" "$file.ts"
}

# The rows whose generator this machine can run: HEVC only with x265enc,
# an ASS track only with FFmpeg, DVD subtitles also with dvbsubenc.
rows() {
    table | while read -r set file generator args; do
        case " $args " in *" x265enc "*) has x265enc || continue ;; esac
        case " $args " in *" dvbsubenc "*) has dvbsubenc || continue ;; esac
        case " $args " in *" ffmpeg "*) command -v ffmpeg >/dev/null || continue ;; esac
        echo "$set $file $generator $args"
    done
}

if [ "${1:-}" = --list ]; then
    shift
    wanted=" ${*:-tests} "
    rows | while read -r set file _; do
        if [[ $wanted == *" $set "* ]]; then echo "$file"; fi
    done
    exit 0
fi

keep=false
if [ "${1:-}" = -k ]; then keep=true; shift; fi
out=${1:?usage: make-test-media.sh [-k] OUTDIR [SET|FILE...]}
shift
wanted=" ${*:-tests} "
mkdir -p "$out"
rows | while read -r set file generator args; do
    [[ $wanted == *" $set "* || $wanted == *" $file "* ]] || continue
    if $keep && [ -s "$out/$file" ]; then continue; fi
    mkdir -p "$(dirname "$out/$file")"
    # shellcheck disable=SC2086 # the arguments are words of the table
    "$generator" "$out/$file.part" $args </dev/null
    mv -f "$out/$file.part" "$out/$file"
done
