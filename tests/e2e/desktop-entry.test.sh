#!/usr/bin/env bash
# Installed into a home of the test's own, the player is known to the
# desktop: its entry is valid, the desktop names it for every file type it
# lists, its icon comes in the theme's sizes, and files opened together
# through the entry (as a file manager hands over a selection) play as the
# title "Default Files" in the order given.
source "$E2E_LIB"
home="$E2E_WORK/home"
prefix="$home/.local"
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_WORK/install.log" 2>&1 ||
  e2e_fail "install failed: $(tail -n 5 "$E2E_WORK/install.log")"
entry="$prefix/share/applications/pomrel-player-xp.desktop"
[ -f "$entry" ] || e2e_fail "no desktop entry installed"
out=$(desktop-file-validate "$entry" 2>&1) || e2e_fail "desktop-file-validate: $out"
[ -z "$out" ] || e2e_fail "desktop-file-validate has remarks: $out"

icons="$prefix/share/icons/hicolor"
[ -s "$icons/scalable/apps/pomrel-player-xp.svg" ] || e2e_fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/pomrel-player-xp.png"
  [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || e2e_fail "no ${size}x${size} icon"
done

# Only the test's home counts, whatever desktop runs the test.
in_home() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    HOME="$home" XDG_DATA_HOME="$prefix/share" XDG_DATA_DIRS="$prefix/share" XDG_CONFIG_HOME="$home/.config" "$@"
}
[ "$(in_home xdg-mime query default video/mpeg)" = pomrel-player-xp.desktop ] ||
  e2e_fail "xdg-mime names \"$(in_home xdg-mime query default video/mpeg)\" for video/mpeg"
# Every listed type is in the desktop's cache of handlers (what xdg-mime and
# file managers read) under the player's entry.
cache="$prefix/share/applications/mimeinfo.cache"
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' ')
[ -n "$types" ] || e2e_fail "the entry lists no file types"
for type in $types; do
  grep -qxF "$type=pomrel-player-xp.desktop;" "$cache" || e2e_fail "the desktop does not offer the player for $type"
done

# Two files through the entry, as a file manager opens a selection.
e2e_start_display
cp "$E2E_MEDIA/vcd/MPEGAV/AVSEQ01.DAT" "$E2E_RUN/zulu-red.mpg"
cp "$E2E_MEDIA/vcd/MPEGAV/AVSEQ02.DAT" "$E2E_RUN/alpha-blue.mpg"
# The program's events go where the harness reads them: the launcher
# passes its environment on.
: >"$E2E_EVENTS"
(cd "$E2E_RUN" && in_home env PATH="$prefix/bin:$PATH" QT_QPA_PLATFORM=xcb POMREL_LOG=debug POMREL_LOG_FILE="$E2E_LOG" \
  POMREL_EVENTS="$E2E_EVENTS" gio launch "$entry" "$E2E_RUN/zulu-red.mpg" "$E2E_RUN/alpha-blue.mpg") ||
  e2e_fail "gio launch failed"
# Started by the launcher, not by the harness: the main window tells its
# process.
win=""
for _ in $(seq 200); do
  win=$(_e2e_find_window main "" 0)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || e2e_fail "no main window on the screen within 20 s"
E2E_APP_PID=$(xdotool getwindowpid "$win" 2>/dev/null || true)
[ -n "$E2E_APP_PID" ] || e2e_fail "the main window names no process"
first=$(e2e_wait_event_number opened '/zulu-red\.mpg$' 20)
e2e_wait_main_window alpha-blue.mpg 15 "$first" >/dev/null
e2e_focus "$win"
e2e_key ctrl+e
[ "$(e2e_wait_event exit '' 10)" = 0 ] || e2e_fail "the player did not end cleanly"
e2e_until 10 "the player to end" sh -c "! kill -0 $E2E_APP_PID"
E2E_APP_PID=""

# The title was kept beside the installed program: both files, in the
# order given (each location followed by its position).
playlist="$prefix/lib/pomrel-player-xp/_playlist.plt"
[ -f "$playlist" ] || playlist=$(find "$prefix" -name _playlist.plt | head -n 1)
[ -f "$playlist" ] || e2e_fail "no playlist file was written"
LC_ALL=C grep -qa "Default Files" "$playlist" || e2e_fail "no title \"Default Files\""
LC_ALL=C grep -qaP 'zulu-red\.mpg\x00\x00\x00\x00' "$playlist" || e2e_fail "zulu-red.mpg is not the first entry"
LC_ALL=C grep -qaP 'alpha-blue\.mpg\x01\x00\x00\x00' "$playlist" || e2e_fail "alpha-blue.mpg is not the second entry"
echo "PASS"
