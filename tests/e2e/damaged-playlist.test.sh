#!/usr/bin/env bash
# An unattended start (control file with autoexit) over a damaged playlist
# file: the user is told without a modal box, the medium plays to its end
# and the program ends by itself; the damaged bytes are kept as .bak.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_MEDIA/short.mpg" "$E2E_RUN/clip.mpg"
printf '[control]\nautoexit=true\n' >"$E2E_RUN/auto.ini"
mkdir -p "$E2E_WORK/prog"
# One title counted, none complete: the file ends inside the title's name.
printf '\001\000\000\000\010Trunc' >"$E2E_WORK/prog/_playlist.plt"
cp "$E2E_WORK/prog/_playlist.plt" "$E2E_WORK/damaged.plt"
e2e_start_app clip.mpg /c auto.ini
e2e_wait_event message '^0x[0-9a-f]+ Pomrel Player XP: The playlist file .* is damaged' 20 >/dev/null
e2e_shot "$E2E_WORK/notice.png"
status=$(e2e_wait_exit 30)
[ "$status" = 0 ] || e2e_fail "exit status $status"
cmp -s "$E2E_WORK/damaged.plt" "$E2E_WORK/prog/_playlist.plt.bak" || e2e_fail "the damaged file was not kept as .bak"
echo "PASS"
