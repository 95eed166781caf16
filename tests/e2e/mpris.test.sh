#!/usr/bin/env bash
# The player on a private session bus as the desktop's media player: a real
# client (playerctl) pauses, plays, seeks, reads the metadata and sets the
# loop status, volume and rate; dbus-send plays a playlist title as a group
# and walks it; a real F3 press announces the pause to every listener.
source "$E2E_LIB"
e2e_start_display
e2e_start_session_bus
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
cp "$E2E_MEDIA/vcd/MPEGAV/AVSEQ01.DAT" "$E2E_RUN/red.mpg"
cp "$E2E_MEDIA/vcd/MPEGAV/AVSEQ02.DAT" "$E2E_RUN/blue.mpg"
e2e_write_playlist "$(e2e_program_folder)/_playlist.plt" "Red and blue" \
  "first=$E2E_RUN/red.mpg" "second=$E2E_RUN/blue.mpg"

bus=org.mpris.MediaPlayer2.pomrel
path=/org/mpris/MediaPlayer2
pc() { playerctl --player=pomrel "$@" 2>/dev/null; }
send() { dbus-send --session --print-reply --dest="$bus" "$path" "$@"; }
get() { send org.freedesktop.DBus.Properties.Get "string:$1" "string:$2"; }
rate() { get org.mpris.MediaPlayer2.Player Rate | awk '$2 == "double" { print $3 }'; }
set_rate() {
  send org.freedesktop.DBus.Properties.Set string:org.mpris.MediaPlayer2.Player string:Rate "variant:double:$1" >/dev/null
}
expect() {
  local want=$1 got
  shift
  got=$("$@") || true
  [ "$got" = "$want" ] || e2e_fail "$*: \"$got\", not \"$want\""
}
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }
status_is() { [ "$(pc status)" = "$1" ]; }

e2e_start_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_until 10 "the player on the bus" status_is Playing
e2e_log_has "bus: remote control on the session bus as $bus" || e2e_fail "the log does not name the bus name"

# What plays, as a client reads it.
expect Olmo.mpg pc metadata xesam:title
expect "file://$E2E_RUN/Olmo.mpg" pc metadata xesam:url
expect "'/org/pomrel/PlayerXP/track/1'" pc metadata mpris:trackid
near "$(pc metadata mpris:length)" 5000000 400000 || e2e_fail "length $(pc metadata mpris:length) µs"

# Loop status maps to the player's loop modes; Track keeps the sample going.
for mode in Playlist None Track; do
  pc loop "$mode"
  expect "$mode" pc loop
done

# Pause holds the position still, through volume and rate changes (they
# take the bus and keys a while); seeks land where asked; play moves on.
pc pause
e2e_until 5 "the pause" status_is Paused
p1=$(pc position)
# Volume on the bus is the player's attenuation as an amplitude: 0.5 is
# -6.02 dB; the player's own key (F6, 0.5 dB up) moves it to 10^(-5.52/20).
pc volume 0.5
near "$(pc volume)" 0.5 0.001 || e2e_fail "volume $(pc volume) after setting 0.5"
e2e_focus "$win"
e2e_key F6
volume_near() { near "$(pc volume)" "$1" 0.001; }
e2e_until_quiet 5 volume_near 0.5297 || e2e_fail "volume $(pc volume) after F6"
# Rate within the player's range (set while paused: the sample would be
# over in 25 ms at the top rate); its own key (F7) steps down from there.
rate_near() { near "$(rate)" "$1" 0.0001; }
set_rate 2
rate_near 2 || e2e_fail "rate $(rate) after setting 2"
e2e_key F7
e2e_until_quiet 5 rate_near 1.9333333334 || e2e_fail "rate $(rate) after F7"
set_rate 1000
rate_near 200 || e2e_fail "rate $(rate) after asking for 1000 (the player's top is 200)"
set_rate 1
expect "$p1" pc position
pc position 2
near "$(pc position)" 2 0.05 || e2e_fail "seek to 2 s gave $(pc position)"
pc position 1+
near "$(pc position)" 3 0.05 || e2e_fail "seek 1 s on gave $(pc position)"

pc play
e2e_until 5 "playing again" status_is Playing
moved_on() { awk -v p="$(pc position)" 'BEGIN { exit !(p > 3.2) }'; }
e2e_until_quiet 5 moved_on || e2e_fail "the position did not move on: $(pc position)"

# A real F3 pauses, and the change reaches the bus by itself.
e2e_bus_monitor "$E2E_WORK/changes.txt" \
  "type='signal',path='$path',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'"
e2e_until 5 "playing before F3" status_is Playing
e2e_focus "$win"
e2e_key F3
e2e_until 5 "PropertiesChanged with PlaybackStatus Paused" \
  sh -c "grep -A1 '\"PlaybackStatus\"' '$E2E_WORK/changes.txt' | grep -q 'string \"Paused\"'"
p1=$(pc position)

# A playlist title, activated from the bus, plays as a group: its first
# entry, then the next, then (group loop) the first again.
pc loop Playlist
id=$(send org.mpris.MediaPlayer2.Playlists.GetPlaylists uint32:0 uint32:10 string:UserDefined boolean:false |
  grep -o '"/org/pomrel/PlayerXP/playlist/[^"]*"' | tr -d '"')
[ -n "$id" ] || e2e_fail "the title is not among the playlists"
# The pause held meanwhile.
expect "$p1" pc position
mark=$(e2e_mark)
send org.mpris.MediaPlayer2.Playlists.ActivatePlaylist "objpath:$id" >/dev/null
red=$(e2e_wait_event_number opened '/red\.mpg$' 10 "$mark")
e2e_until 5 "playing the title" status_is Playing
expect first pc metadata xesam:title
active=$(get org.mpris.MediaPlayer2.Playlists ActivePlaylist)
grep -q "boolean true" <<<"$active" && grep -q "object path \"$id\"" <<<"$active" &&
  grep -q 'string "Red and blue"' <<<"$active" || e2e_fail "the active playlist is not the title: $active"
blue=$(e2e_wait_event_number opened '/blue\.mpg$' 10 "$red")
e2e_wait_event opened '/red\.mpg$' 10 "$blue" >/dev/null

# Next and previous walk the title (paused, so that the short entries do
# not move on by themselves meanwhile; paused stays paused).
pc pause
e2e_until 5 "the pause" status_is Paused
mark=$(e2e_mark)
pc next
e2e_wait_event opened '/blue\.mpg$' 5 "$mark" >/dev/null
expect second pc metadata xesam:title
mark=$(e2e_mark)
pc previous
e2e_wait_event opened '/red\.mpg$' 5 "$mark" >/dev/null
[ "$(pc status)" != Playing ] || e2e_fail "previous started a paused player"

# An unknown title and an address of a kind the player does not open are
# refused with an error, and nothing changes.
if send org.mpris.MediaPlayer2.Playlists.ActivatePlaylist objpath:/org/pomrel/PlayerXP/playlist/t00 2>/dev/null; then
  e2e_fail "an unknown playlist was accepted"
fi
if send org.mpris.MediaPlayer2.Player.OpenUri string:fd://0 2>/dev/null; then
  e2e_fail "an fd:// address was accepted"
fi
expect first pc metadata xesam:title

# While a modal window runs its own loop (the open dialog, Ctrl+O), the bus
# hears that the player is busy and nothing changes; after it, all is well.
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key ctrl+o
dialog=$(e2e_window file-dialog "" 10 "$mark")
if send org.mpris.MediaPlayer2.Player.Play 2>"$E2E_WORK/busy.err" >/dev/null; then
  e2e_fail "a command was taken while the open dialog was up"
fi
grep -q "org.pomrel.PlayerXP.Error.Busy" "$E2E_WORK/busy.err" || e2e_fail "not refused as busy: $(cat "$E2E_WORK/busy.err")"
# Closed by the window manager (Alt+F4), as its close box would.
e2e_focus "$dialog"
e2e_key alt+F4
e2e_wait_hidden "$dialog" 10 "$mark"
e2e_until_quiet 5 status_is Stopped || e2e_fail "not stopped by the open command: $(pc status)"
pc play
e2e_until 5 "playing after the dialog" status_is Playing

# Raise brings a minimised player back to the front.
mark=$(e2e_mark)
xdotool windowminimize "$win"
e2e_wait_hidden "$win" 5 "$mark"
mark=$(e2e_mark)
send org.mpris.MediaPlayer2.Raise >/dev/null
[ "$(e2e_window main "" 5 "$mark")" = "$win" ] || e2e_fail "another window came back"

# Quit from the bus closes the player as its close box does.
send org.mpris.MediaPlayer2.Quit >/dev/null
status=$(e2e_wait_exit 10)
[ "$status" = 0 ] || e2e_fail "exit status $status after Quit"
echo "PASS"
