#!/usr/bin/env bash
# The installed program, started as a user who cannot write where it was
# installed, from the home folder, with no argument (as a desktop menu does):
# the sample plays; a title made with Open File is kept in the user's data
# folder; at exit no message; started again, the title is there.
source "$E2E_LIB"
e2e_start_display
prefix="$E2E_WORK/prefix"
cmake --install "$E2E_BUILD" --prefix "$prefix" >/dev/null
program="$prefix/bin/pomrel-player-xp"
[ -x "$program" ] || e2e_fail "the install made no $program"

# The user: "nobody", with a home of its own; the work folder stays closed
# to it except for the way through, the log and its home.
user_home="$E2E_WORK/home"
mkdir -p "$user_home/runtime" && chmod 700 "$user_home/runtime"
cp "$E2E_MEDIA/short.mpg" "$user_home/a.mpg"
chown -R nobody:nogroup "$user_home"
chmod 711 "$E2E_WORK"
touch "$E2E_LOG" "$E2E_EVENTS" && chmod 666 "$E2E_LOG" "$E2E_EVENTS"
as_user() {
  e2e_start_command "$user_home" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$user_home" XDG_DATA_HOME="$user_home/.local/share" XDG_CONFIG_HOME="$user_home/.config" \
    XDG_CACHE_HOME="$user_home/.cache" XDG_RUNTIME_DIR="$user_home/runtime" "$program" "$@"
}
setpriv --reuid=nobody --regid=nogroup --clear-groups touch "$prefix/probe" 2>/dev/null &&
  e2e_fail "the user can write into the installed folder"
plt="$user_home/.local/share/pomrel/_playlist.plt"

as_user
win=$(e2e_wait_main_window Olmo.mpg 30)
bar=$(e2e_wait_vbar)
e2e_wait_event state Running 10 >/dev/null
red_bar_shown() {
  e2e_shot "$E2E_WORK/sample.png" "$win"
  [ "$(e2e_share "$E2E_WORK/sample.png" 'r > 0.5 && g < 0.3 && b < 0.3')" != 0 ]
}
# Some pictures of the sample show no red: the newest after each one told.
e2e_wait_event painted video 10 >/dev/null
e2e_until 10 "a picture of the sample (its red bar)" red_bar_shown

mark=$(e2e_mark)
e2e_click_vbar_button "$bar" 1  # Open video file: the title "Default Files"
dialog=$(e2e_window file-dialog '^Open$' 20 "$mark")
e2e_focus "$dialog"
e2e_type a.mpg
e2e_key Return
win=$(e2e_wait_main_window a.mpg 20 "$mark")
e2e_focus "$win"
mark=$(e2e_mark)
e2e_key ctrl+e
status=$(e2e_wait_exit 15)
[ "$status" = 0 ] || e2e_fail "exit status $status"
e2e_has_event message '' "$mark" && e2e_fail "a message at exit: $(e2e_wait_event message '' 1 "$mark")"
[ -f "$plt" ] || e2e_fail "no playlist file in the user's data folder"
e2e_has_event saved "^$plt\$" "$mark" || e2e_fail "the playlist file was not saved at $plt"
[ -e "$prefix/lib/pomrel-player-xp/_playlist.plt" ] && e2e_fail "a playlist file beside the installed program"

# Started again, the title made in the first run is there: it is saved
# again at exit (a playlist file that was not read would lose it).
as_user
win=$(e2e_wait_main_window Olmo.mpg 30)
e2e_focus "$win"
e2e_key ctrl+e
status=$(e2e_wait_exit 15)
[ "$status" = 0 ] || e2e_fail "exit status $status of the second run"
e2e_has_event saved "^$plt\$" || e2e_fail "the second run did not save the playlist file at $plt"
LC_ALL=C grep -qa "Default Files" "$plt" || e2e_fail "the title made in the first run is not there"
echo "PASS"
