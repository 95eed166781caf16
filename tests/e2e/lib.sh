# Shared by the end-to-end tests: the real program on a virtual display with
# a window manager, driven by real input (keys and clicks go to the X server
# through XTEST, so they take the same road as a user's), screenshots read
# back. Source it, then call e2e_start_display and e2e_start_app.
#
# Needs: Xvfb, openbox, xdotool, xwininfo, ImageMagick.
# Environment: E2E_PROGRAM (the player), E2E_MEDIA (generated test media),
# E2E_SAMPLE (Olmo.mpg), E2E_BUILD (the build tree); ctest passes them.

set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh"

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomrel-e2e.XXXXXX")
E2E_LOG="$E2E_WORK/pomrel.log"
# The program's event stream (docs/EVENTS.md): what the tests wait on.
E2E_EVENTS="$E2E_WORK/events"
E2E_APP_PID=""
_e2e_pids=()
# The program's current folder while it runs: put media the test opens here.
E2E_RUN="$E2E_WORK/run"
mkdir -p "$E2E_RUN"
# No session bus unless the test starts its own (e2e_start_session_bus): the
# program never meets the desktop's bus, nor starts one of its own.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$E2E_WORK/no-session-bus"

e2e_cleanup() {
  local status=$?
  # Diagnostics go to the standard error: the test may end inside a call
  # whose output was sent away (e2e_wait_event ... >/dev/null).
  if [ "$status" -ne 0 ]; then
    exec >&2
    echo "--- program log (last 60 lines)"
    tail -n 60 "$E2E_LOG" 2>/dev/null || true
    echo "--- events (last 40, pictures left out)"
    grep -v ' painted video$' "$E2E_EVENTS" 2>/dev/null | tail -n 40 || true
    # What a sanitizer said of the program goes to its standard error.
    if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$E2E_WORK/stdout.log" 2>/dev/null; then
      echo "--- sanitizer report of the program"
      grep -E -A 30 "ERROR: (Address|Leak)Sanitizer|runtime error:" "$E2E_WORK/stdout.log" | head -n 80
    fi
    [ -n "${E2E_KEEP:-}" ] && echo "--- kept: $E2E_WORK"
  fi
  [ -n "$E2E_APP_PID" ] && kill "$E2E_APP_PID" 2>/dev/null || true
  for ((i = ${#_e2e_pids[@]} - 1; i >= 0; i--)); do kill "${_e2e_pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -z "${E2E_KEEP:-}" ] && rm -rf "$E2E_WORK"
  exit "$status"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    echo "--- windows on the display" >&2
    xwininfo -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ "' | head -n 20 >&2 || true
  fi
  exit 1
}
e2e_note() { echo "e2e: $*"; }

# Ends the test as skipped (ctest shows "Not Run") with the reason.
e2e_skip() {
  echo "SKIP: $*"
  exit 77
}

# Polls a command until it succeeds; fails the test after timeout seconds.
e2e_until() {
  local timeout=$1 what=$2; shift 2
  local end=$((SECONDS + timeout))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && e2e_fail "timed out after ${timeout}s waiting for $what"
    sleep 0.1
  done
}

# A virtual screen (default 1280x800) with openbox running on it.
e2e_start_display() {
  local size=${1:-1280x800}
  xvfb_start "$E2E_WORK" "$size" || e2e_fail "no virtual display could be started"
  _e2e_pids+=("$xvfb_pid")
  if [ -z "${E2E_NO_WM:-}" ]; then
    HOME="$E2E_WORK" openbox --sm-disable >/dev/null 2>&1 &
    _e2e_pids+=($!)
    # openbox announces itself on the root window once it manages windows.
    e2e_until 10 "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  fi
}

e2e_until_quiet() {
  local timeout=$1; shift
  local end=$((SECONDS + timeout))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $end ] && return 1
    sleep 0.1
  done
}

# Starts the player in a private folder (its own copy, so its playlist file
# and profile are the test's), with the log at debug level in $E2E_LOG.
# Arguments go to the program; the current folder is $E2E_RUN.
e2e_start_app() {
  local home="$E2E_WORK/prog"
  mkdir -p "$home" "$E2E_WORK/config" "$E2E_WORK/data"
  if [ ! -e "$home/pomrel" ]; then
    ln "$E2E_PROGRAM" "$home/pomrel" 2>/dev/null || cp "$E2E_PROGRAM" "$home/pomrel"
    local media
    media="$(dirname "$E2E_PROGRAM")/media"
    # A copy: the program writes into its media folder (default image A).
    [ -d "$media" ] && cp -rL "$media" "$home/media"
  fi
  _e2e_launch "$E2E_RUN" env XDG_CONFIG_HOME="$E2E_WORK/config" XDG_DATA_HOME="$E2E_WORK/data" "$home/pomrel" "$@"
}

# Starts another command as the program under test (an installed copy, as
# another user): in folder dir, with the log at debug level in $E2E_LOG.
# The environment goes along; put env or setpriv in front as needed.
e2e_start_command() { _e2e_launch "$@"; }

# A small keeper waits for the program and writes down how it ended, so
# e2e_wait_exit can tell from any subshell (a command substitution cannot
# wait for a child of the test's own shell).
# The sinks that probe JACK (its own and OpenAL's) are left out of the audio
# sinks tried: a program killed while it probed JACK leaves JACK's shared lock
# taken, and every later probe on the machine waits for ever (there is no
# sound device here anyway).
_e2e_launch() {
  local dir=$1; shift
  rm -f "$E2E_WORK/app.pid" "$E2E_WORK/app.status"
  # Each start has a stream of its own, counted from 1.
  : >"$E2E_EVENTS"
  (
    cd "$dir" || exit 1
    env QT_QPA_PLATFORM=xcb POMREL_LOG="${POMREL_LOG:-debug}" POMREL_LOG_FILE="$E2E_LOG" POMREL_EVENTS="$E2E_EVENTS" \
      GST_PLUGIN_FEATURE_RANK="jackaudiosink:0,openalsink:0${GST_PLUGIN_FEATURE_RANK:+,$GST_PLUGIN_FEATURE_RANK}" \
      "$@" >>"$E2E_WORK/stdout.log" 2>&1 &
    echo $! >"$E2E_WORK/app.pid"
    status=0
    wait $! || status=$?
    echo "$status" >"$E2E_WORK/app.status.part" && mv "$E2E_WORK/app.status.part" "$E2E_WORK/app.status"
  ) &
  _e2e_pids+=($!)
  e2e_until 5 "the program to start" test -s "$E2E_WORK/app.pid"
  E2E_APP_PID=$(cat "$E2E_WORK/app.pid")
}

# Waits for a window whose title matches the regular expression and prints
# its id (the newest one when several match).
e2e_wait_window() {
  local pattern=$1 timeout=${2:-20} id=""
  local end=$((SECONDS + timeout))
  while :; do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n 1 || true)
    [ -n "$id" ] && break
    e2e_app_alive || e2e_fail "the program ended while waiting for a window \"$pattern\""
    [ $SECONDS -ge $end ] && e2e_fail "no window \"$pattern\" within ${timeout}s"
    sleep 0.1
  done
  echo "$id"
}

# Waits until the player has opened the medium named name (a file name
# without folder, or a whole location), numbered after "after" (default 0:
# any since the start), and prints the main window's id once that is on the
# screen: e2e_wait_main_window NAME [TIMEOUT] [AFTER].
e2e_wait_main_window() {
  local name timeout=${2:-20} after=${3:-0}
  name=$(printf '%s' "$1" | sed 's/[][\.^$*+?(){}|]/\\&/g')
  e2e_wait_event opened "(^|/)${name}\$" "$timeout" "$after" >/dev/null
  e2e_window main "" "$timeout"
}

# The newest window of a role (docs/EVENTS.md: main, bar, sheet, dialog,
# file-dialog, menu, list, message, property-frame, print-dialog, preview)
# whose caption matches the ERE ("" any), shown after "after"; waits for one
# and prints its id (as 0x...). e2e_window ROLE [ERE] [TIMEOUT] [AFTER]
e2e_window() {
  local role=$1 title=${2:-} timeout=${3:-20} after=${4:-0} id
  local end=$((SECONDS + timeout))
  while :; do
    id=$(_e2e_find_window "$role" "$title" "$after")
    [ -n "$id" ] && { echo "$id"; return 0; }
    e2e_app_alive || {
      id=$(_e2e_find_window "$role" "$title" "$after")
      [ -n "$id" ] && { echo "$id"; return 0; }
      e2e_fail "the program ended while waiting for a window ($role${title:+ /$title/})"
    }
    [ $SECONDS -ge $end ] && e2e_fail "no window ($role${title:+ /$title/}) shown after #$after within ${timeout}s"
    sleep 0.05
  done
}
_e2e_find_window() {
  # The detail is "0xID ROLE CAPTION": the caption's ERE follows the role
  # (anchored there when it starts with ^).
  local caption=".*"
  if [ -n "$2" ]; then
    if [ "${2:0:1}" = "^" ]; then caption="(${2:1}"; else caption=".*($2"; fi
    caption="$caption)"
  fi
  _e2e_events shown "^0x[0-9a-f]+ $1( $caption|\$)" "$3" | tail -n 1 | cut -d' ' -f2
}

# Waits until the window (an id, 0x... or decimal) has left the screen after
# "after": e2e_wait_hidden ID [TIMEOUT] [AFTER].
e2e_wait_hidden() {
  e2e_wait_event hidden "^$(printf '0x%x' "$(($1))") " "${2:-10}" "${3:-0}" >/dev/null
}

# Waits until no visible window matches the pattern.
e2e_wait_no_window() {
  local pattern=$1 timeout=${2:-10}
  e2e_until "$timeout" "window \"$pattern\" to close" sh -c "! xdotool search --onlyvisible --name '$pattern'"
}

# The window that has the keyboard focus, and its title.
e2e_active_title() { xdotool getactivewindow getwindowname 2>/dev/null || true; }

# Gives the window the focus (as a click on it would) and waits for it.
e2e_focus() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
}

# Real input through the X server. None of these waits for the program: the
# server hands input over in order, so what a later key or click does comes
# after what this one did; to look at the outcome, wait for its event (take
# e2e_mark before the action).
# Key presses to whatever has the focus: e2e_key ctrl+e, e2e_key Escape.
e2e_key() { xdotool key --delay 60 "$@"; }
# Typing, character by character.
e2e_type() { xdotool type --delay 40 -- "$1"; }

# The mouse: moves to screen position x y (a synchronous move to where the
# pointer already is would wait for a motion that never comes) and clicks
# (button 1 by default).
e2e_move() {
  local X Y
  eval "$(xdotool getmouselocation --shell 2>/dev/null | grep -E '^[XY]=')"
  [ "${X:-}" = "$1" ] && [ "${Y:-}" = "$2" ] && return 0
  xdotool mousemove --sync "$1" "$2"
}
e2e_click() { e2e_move "$1" "$2" && xdotool click "${3:-1}"; }
e2e_double_click() { e2e_move "$1" "$2" && xdotool click --repeat 2 --delay 80 "${3:-1}"; }
# Drags with button 1 from (x1, y1) to (x2, y2) in small steps, each one on
# the server before the next.
e2e_drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4 steps=${5:-10} i
  e2e_move "$x1" "$y1"
  xdotool mousedown 1
  for i in $(seq 1 "$steps"); do
    e2e_move $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
  done
  xdotool mouseup 1
}

# Window geometry on screen: sets WX WY WW WH (the client window's). The X
# server's own answer: xdotool adds a reparenting window manager's frame
# offset twice.
e2e_geometry() {
  eval "$(xwininfo -id "$1" | sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)/WX=\1/p;
    s/^ *Absolute upper-left Y: *\(-\?[0-9]*\)/WY=\1/p; s/^ *Width: *\([0-9]*\)/WW=\1/p;
    s/^ *Height: *\([0-9]*\)/WH=\1/p')"
}

# The outer frame of a managed window (decorations included): sets FX FY FW
# FH from the client geometry and the window manager's _NET_FRAME_EXTENTS.
e2e_frame_geometry() {
  e2e_geometry "$1"
  local l=0 r=0 t=0 b=0 ext
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  FX=$((WX - l)) FY=$((WY - t)) FW=$((WW + l + r)) FH=$((WH + t + b))
}

# Screenshot of the whole screen, or of one window when an id is given.
e2e_shot() {
  local file=$1 id=${2:-root}
  if [ "$id" = root ]; then import -window root "$file"; else import -window "$id" "$file"; fi
}

# The first band of rows of a PNG in which at least a share (default 0.25)
# of the pixels have a colour (within 4 %), such as a list's selection bar:
# prints "top bottom", or nothing.
e2e_colour_rows() {
  local file=$1 colour=$2 share=${3:-0.25} height
  height=$(identify -format %h "$file")
  convert "$file" -alpha off -fuzz 4% -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -colorspace gray -scale "1x${height}!" -depth 8 txt:- |
    sed -n 's/^0,\([0-9]*\):.*gray(\([0-9]*\)).*/\1 \2/p' |
    awk -v min="$(awk -v s="$share" 'BEGIN { print int(s * 255) }')" '
      $2 >= min { if (top == "") top = $1; bottom = $1; next }
      top != "" { exit }
      END { if (top != "") print top, bottom }'
}

# Where the view last drew the video's picture, from its log line: prints
# "width height x y" in the window's coordinates (x and y may be negative),
# or nothing.
e2e_picture_placement() {
  grep -a -oE 'picture [0-9]+x[0-9]+ at -?[0-9]+,-?[0-9]+ in the window' "$E2E_LOG" | tail -1 |
    sed -E 's/picture ([0-9]+)x([0-9]+) at (-?[0-9]+),(-?[0-9]+).*/\1 \2 \3 \4/'
}

# PSNR in dB of one PNG against another of the same size ("inf" when equal).
e2e_psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 || true; }

# True when a PSNR figure is at least the given number of dB.
e2e_psnr_at_least() { awk -v p="$1" -v min="$2" 'BEGIN { exit !(p == "inf" || p + 0 >= min) }'; }

# Share (0..1) of pixels in a PNG for which the ImageMagick fx test holds.
e2e_share() { convert "$1" -fx "$2 ? 1 : 0" -format '%[fx:mean]' info:; }

# The number of the newest event so far (0 before the first): take it before
# an action, and wait for what the action brings after it.
e2e_mark() { tail -n 1 "$E2E_EVENTS" 2>/dev/null | awk '{ print $1 + 0; found = 1 } END { if (!found) print 0 }'; }

# Waits for an event of a kind whose detail matches an extended regular
# expression (anchored at neither end; "" matches any), numbered after
# "after" (default 0: any since the start); prints its detail. Fails the
# test when the program ends first or the time runs out.
#   e2e_wait_event KIND [ERE] [TIMEOUT] [AFTER]
e2e_wait_event() {
  local kind=$1 pattern=${2:-} timeout=${3:-20} after=${4:-0} found
  local end=$((SECONDS + timeout))
  while :; do
    found=$(_e2e_find_event "$kind" "$pattern" "$after")
    [ -n "$found" ] && { printf '%s\n' "${found#* }"; return 0; }
    e2e_app_alive || {
      found=$(_e2e_find_event "$kind" "$pattern" "$after")
      [ -n "$found" ] && { printf '%s\n' "${found#* }"; return 0; }
      e2e_fail "the program ended while waiting for the event \"$kind${pattern:+ /$pattern/}\""
    }
    [ $SECONDS -ge $end ] && e2e_fail "no event \"$kind${pattern:+ /$pattern/}\" after #$after within ${timeout}s"
    sleep 0.05
  done
}
# Every event numbered after "after", of the kind, whose detail matches the
# ERE ("" any), oldest first: "N detail" lines. The ERE is grep's: the awk
# at hand may not know intervals such as {5}. Bytes are taken as bytes: a
# detail may hold a name that is not UTF-8.
_e2e_events() {
  [ -f "$E2E_EVENTS" ] || return 0
  local numbered
  numbered=$(LC_ALL=C awk -v kind="$1" -v after="$3" '
    $1 + 0 > after + 0 && $2 == kind { detail = $0; sub(/^[0-9]+ [^ ]+ ?/, "", detail); print $1 " " detail }' "$E2E_EVENTS")
  [ -n "$numbered" ] || return 0
  if [ -z "$2" ]; then
    printf '%s\n' "$numbered"
    return 0
  fi
  LC_ALL=C awk 'NR == FNR { wanted[$1]; next } FNR in wanted' \
    <(printf '%s\n' "$numbered" | LC_ALL=C sed -E 's/^[0-9]+ //' | LC_ALL=C grep -nE -- "$2" | cut -d: -f1) \
    <(printf '%s\n' "$numbered")
}
# The first such event: "N detail", or nothing.
_e2e_find_event() { _e2e_events "$@" | head -n 1; }
# The same wait, printing the event's number instead of its detail.
e2e_wait_event_number() {
  e2e_wait_event "$@" >/dev/null
  _e2e_find_event "$1" "${2:-}" "${4:-0}" | cut -d' ' -f1
}
# Whether such an event came (after "after"); never waits.
e2e_has_event() { [ -n "$(_e2e_find_event "$1" "${2:-}" "${3:-0}")" ]; }
# How many such events came after "after".
e2e_count_events() { _e2e_events "$1" "${2:-}" "${3:-0}" | wc -l; }

# Waits until COUNT events of a kind whose detail matches the ERE have come
# after "after": e2e_wait_events COUNT KIND [ERE] [TIMEOUT] [AFTER].
e2e_wait_events() {
  local count=$1 kind=$2 pattern=${3:-} timeout=${4:-20} after=${5:-0}
  local end=$((SECONDS + timeout))
  until [ "$(e2e_count_events "$kind" "$pattern" "$after")" -ge "$count" ]; do
    e2e_app_alive || e2e_fail "the program ended while waiting for $count events \"$kind${pattern:+ /$pattern/}\""
    [ $SECONDS -ge $end ] && e2e_fail "fewer than $count events \"$kind${pattern:+ /$pattern/}\" after #$after within ${timeout}s"
    sleep 0.05
  done
}
# The number of the newest event of a kind whose detail matches, after
# "after"; 0 when none.
e2e_last_event() {
  local last
  last=$(_e2e_events "$1" "${2:-}" "${3:-0}" | tail -n 1 | cut -d' ' -f1)
  echo "${last:-0}"
}

# Waits for a line matching an extended regular expression in the log.
e2e_wait_log() {
  local pattern=$1 timeout=${2:-10}
  e2e_until "$timeout" "log line /$pattern/" grep -qE -- "$pattern" "$E2E_LOG"
}
e2e_log_has() { grep -qE -- "$1" "$E2E_LOG"; }
e2e_log_count() { grep -cE -- "$1" "$E2E_LOG" || true; }

e2e_app_alive() { [ -n "$E2E_APP_PID" ] && [ ! -e "$E2E_WORK/app.status" ] && kill -0 "$E2E_APP_PID" 2>/dev/null; }

# Waits for the program to end; prints its exit status. Fails on a timeout.
e2e_wait_exit() {
  local timeout=${1:-15}
  e2e_until "$timeout" "the program to end" test -s "$E2E_WORK/app.status"
  E2E_APP_PID=""
  cat "$E2E_WORK/app.status"
}

# A private session bus for this test, made by dbus-run-session; its address
# is exported, so the program and the clients the test runs (playerctl,
# busctl, dbus-send) meet there. The bus ends with the test.
e2e_start_session_bus() {
  local info="$E2E_WORK/session-bus" child address
  dbus-run-session -- sh -c 'echo "$$ $DBUS_SESSION_BUS_ADDRESS" > "$1.part" && mv "$1.part" "$1" && exec sleep 100000' \
    sh "$info" 2>/dev/null &
  e2e_until 10 "the session bus" test -s "$info"
  read -r child address < "$info"
  # Ending the child makes dbus-run-session stop its bus daemon.
  _e2e_pids+=("$child")
  export DBUS_SESSION_BUS_ADDRESS="$address"
}

# Records the bus messages that match a dbus-monitor rule into a file.
e2e_bus_monitor() {
  local file=$1 rule=$2
  dbus-monitor --session "$rule" >"$file" 2>&1 &
  _e2e_pids+=($!)
  e2e_until 5 "the bus monitor" test -s "$file"
}

# Writes the player's playlist file with one title: e2e_write_playlist FILE
# TITLE NAME=LOCATION... (entries at positions 0, 1, ... in the order given;
# each text shorter than 255 bytes).
e2e_write_playlist() {
  local file=$1 title=$2 i=0 entry
  shift 2
  _pl_int() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
  _pl_str() {
    local n
    n=$(printf %s "$1" | wc -c)
    [ "$n" -lt 255 ] || e2e_fail "e2e_write_playlist: \"$1\" is too long"
    printf "\\x$(printf %02x "$n")%s" "$1"
  }
  {
    _pl_int 1
    _pl_str "$title"
    _pl_int $#
    for entry in "$@"; do
      _pl_str "${entry%%=*}"
      _pl_str "${entry#*=}"
      _pl_int $i
      i=$((i + 1))
    done
  } >"$file"
}

# The folder the program runs from (its playlist file lives there); made on
# demand so a test can put files there before e2e_start_app.
e2e_program_folder() { mkdir -p "$E2E_WORK/prog" && echo "$E2E_WORK/prog"; }
# Drops URIs on a window through the XDND protocol (as a file manager or a
# browser would) at its centre, or at window-relative x y when given:
# e2e_drop WIN "http://127.0.0.1:8080/a.mpg" [x y].
e2e_drop() {
  local win=$1 uri=$2 WX WY WW WH
  e2e_geometry "$win"
  local x=$((WX + ${3:-$((WW / 2))})) y=$((WY + ${4:-$((WH / 2))}))
  /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/xdnd-drop.py" "$win" "$x" "$y" "$uri"
}

# The floating transport bar (its caption is the play time): waits until it
# is on the screen and prints its id. e2e_wait_vbar [TIMEOUT] [AFTER]
e2e_wait_vbar() { e2e_window bar "" "${1:-20}" "${2:-0}"; }
# The bar's caption (the play time while a medium is open).
e2e_vbar_caption() { xdotool getwindowname "$1"; }
# Clicks button n (1..12) of the transport bar: three buttons to a row, four
# rows at the bottom of the bar's window (under its caption strip). Buttons
# are as wide as a third of the bar and a pixel less high (16x15 images).
e2e_click_vbar_button() {
  local bar=$1 n=$2
  e2e_geometry "$bar"
  local col=$(((n - 1) % 3)) row=$(((n - 1) / 3)) w=$(((WW - 4) / 3))
  local h=$((w - 1))
  e2e_click $((WX + 2 + w * col + w / 2)) $((WY + WH - 2 - h * (4 - row) + h / 2))
}

# The playlist file's forms, for byte-for-byte comparisons: a 4-byte
# little-endian count or position, and a short counted string.
e2e_plt_long() {
  printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"
  printf "\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"
}
e2e_plt_string() {
  local LC_ALL=C
  [ "${#1}" -lt 255 ] || e2e_fail "e2e_plt_string takes short strings only"
  printf "\\x$(printf %02x "${#1}")%s" "$1"
}

# The driven player (E2E_DRIVEN): the real program with a command channel
# for what no control offers yet; commands go through e2e_drive.
e2e_start_driven_app() {
  E2E_DRIVER="$E2E_WORK/driver.fifo"
  mkfifo "$E2E_DRIVER"
  export POMREL_DRIVER="$E2E_DRIVER"
  E2E_PROGRAM="$E2E_DRIVEN" e2e_start_app "$@"
}

# Sends one command and waits until the program has carried it out; the
# events it caused are numbered after E2E_DRIVE_MARK.
E2E_DRIVE_MARK=0
e2e_drive() {
  E2E_DRIVE_MARK=$(e2e_mark)
  echo "$*" > "$E2E_DRIVER"
  e2e_wait_event driver "^done " "${E2E_DRIVE_TIMEOUT:-30}" "$E2E_DRIVE_MARK" >/dev/null
}
# What the last command told of itself ("driver" events: view, state,
# animated): the detail of the first one matching the ERE.
e2e_drive_said() { _e2e_find_event driver "$1" "$E2E_DRIVE_MARK" | cut -d' ' -f2-; }

# Cuts the rectangle x y w h out of a screenshot into another PNG.
e2e_crop() { convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "$6"; }
# Number of pixels in which two pictures of the same size differ.
e2e_pixels_differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

# Default image B beside the program, for builds that ship none yet.
e2e_effect_media() {
  if [ ! -e "$(dirname "${E2E_DRIVEN:-$E2E_PROGRAM}")/media/image/defaultb.png" ]; then
    mkdir -p "$E2E_WORK/prog/media/image"
    convert -size 320x240 gradient:red-yellow "$E2E_WORK/prog/media/image/defaultb.png"
  fi
}
