#!/usr/bin/env bash
# Opens COUNT media (default 30) with GStreamer's leak tracer on and lists
# every GStreamer object still alive afterwards, by type. Fails when an
# element, pad, bus or message of a played medium is among them; caps and
# type-find factories are GStreamer's own caches and are only listed.
#
#   bench/media/leak-check.sh BUILD_DIR [COUNT]
set -euo pipefail
build=${1:?usage: leak-check.sh BUILD_DIR [COUNT]}
count=${2:-30}
media=$build/test-media
log=$(mktemp)
trap 'rm -f "$log"' EXIT

GST_TRACERS=leaks GST_LEAKS_TRACER_SIG=1 GST_DEBUG=GST_TRACER:7 GST_DEBUG_NO_COLOR=1 \
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
  "$build/bin/soak_bench" "$count" "$media/short.mpg" "$media/clip.mp4" "$media/clip.avi" "$media/clip.wav" \
  2>"$log" | grep -v '^run'

alive=$(grep -o 'object-alive, type-name=(string)[A-Za-z0-9_][A-Za-z0-9_]*' "$log" | sed 's/.*(string)//' | sort | uniq -c | sort -rn || true)
echo "objects alive after $count openings:"
echo "${alive:-  none}"
if echo "$alive" | grep -vE ' (GstCaps|GstTypeFindFactory)$' | grep -q '[A-Za-z]'; then
  echo "LEAK: objects of played media are still alive" >&2
  exit 1
fi
echo "no element, pad, bus or message left alive"
