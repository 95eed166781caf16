#!/usr/bin/env bash
# End to end: the real program under a virtual X display plays the sample;
# a screenshot taken while it plays must show the picture in a window
# captioned after the file, and the program must end by itself when the
# medium ends (a control file asks for that).
# Usage: smoke.sh PROGRAM SAMPLE
set -euo pipefail
prog=$1
sample=$2
work=$(mktemp -d)
xpid=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program keeps its playlist beside itself: give it a folder of its own.
cp "$prog" "$work/pomrel"
cp "$sample" "$work/Olmo.mpg"
printf '[control]\nautoexit=true\n[media]\nloop=none\n' > "$work/auto.ini"

. "$(dirname "$0")/../support/xvfb.sh"
xvfb_start "$work" 1280x800
xpid=$xvfb_pid
display=$DISPLAY

(cd "$work" && DISPLAY=$display XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
  timeout 60 ./pomrel Olmo.mpg /c auto.ini >"$work/app.log" 2>&1) &
app=$!

# Wait (bounded) for the window, then let a few pictures pass.
title=""
for _ in $(seq 300); do
  title=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | grep -o '"Olmo.mpg - Pomrel Player XP"' || true)
  [ -n "$title" ] && break
  sleep 0.1
done
[ -n "$title" ] || { echo "FAIL: no window captioned \"Olmo.mpg - Pomrel Player XP\""; cat "$work/app.log"; exit 1; }
sleep 1.5
DISPLAY=$display import -window root "$work/shot.png"

# The sample shows colour bars: strongly yellow pixels appear only when a
# video picture is on screen (the welcome screen is blue, the desktop black).
yellow=$(convert "$work/shot.png" -scale 25% -fx '(r>0.6 && g>0.6 && b<0.35) ? 1 : 0' -format '%[fx:mean]' info:)
echo "share of yellow pixels on screen: $yellow"
awk -v y="$yellow" 'BEGIN { exit !(y > 0.002) }' || { echo "FAIL: no video picture on screen"; exit 1; }

# The medium lasts about five seconds; autoexit must end the program.
if wait "$app"; then
  app=""
  echo "PASS: the sample played in its window and the program ended with the medium"
else
  status=$?
  app=""
  echo "FAIL: the program did not end cleanly (status $status)"
  cat "$work/app.log"
  exit 1
fi
