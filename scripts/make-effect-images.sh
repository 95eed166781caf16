#!/usr/bin/env bash
# Makes the effects workbench's default input images with GStreamer alone.
# Usage: make-effect-images.sh OUTDIR   (writes OUTDIR/defaulta.png, defaultb.png)
set -euo pipefail
out=${1:?usage: make-effect-images.sh OUTDIR}
mkdir -p "$out"
image() {
    gst-launch-1.0 -q videotestsrc pattern="$2" num-buffers=1 \
        ! video/x-raw,format=RGB,width=320,height=240 ! pngenc ! filesink location="$out/$1.part" >/dev/null
    mv -f "$out/$1.part" "$out/$1"
}
image defaulta.png smpte
image defaultb.png pinwheel
