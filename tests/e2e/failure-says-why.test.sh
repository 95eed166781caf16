#!/usr/bin/env bash
# Every failure says why. A medium that breaks after its first seconds (a
# download damaged in the middle): its pictures show, then the open message
# comes with the cause on a line of its own; answered, the player is stopped
# and F2 plays the medium again, up to the same failure, told the same way.
# A text file opened with the log at its default level: the open message,
# word for word, and one error line in the log that says why; with nothing
# else to open the program then ends.
source "$E2E_LIB"
e2e_start_display

# The open message as the event stream writes it: a line break is a blank.
open_message="Harnock Pomrel Player can't play this file.  (1) Player may not recognize this file type.  "
open_message+="(2) This file in the CD-ROM maybe damaged. (3) Your CD-ROM/DVD drive can't read vcd files."

# The box an event names (its window), once the event says it is painted.
box_of() { printf '%s\n' "${1%% *}"; }
# The text of a message event: what follows "CAPTION: ".
text_of() { local detail=${1#* }; printf '%s\n' "${detail#Pomrel Player XP: }"; }

cp "$E2E_MEDIA/damaged.mp4" "$E2E_RUN/damaged.mp4"
e2e_start_app damaged.mp4
e2e_wait_event opened 'damaged\.mp4$' >/dev/null
e2e_wait_event painted video >/dev/null
failed=$(e2e_wait_event playback-failed 'damaged\.mp4: ')
cause=${failed#*damaged.mp4: }
[ -n "$cause" ] || e2e_fail "the failure came without a cause: \"$failed\""
e2e_note "cause: $cause"
message=$(e2e_wait_event message "can't play this file")
[ "$(text_of "$message")" = "$open_message  $cause" ] ||
  e2e_fail "the message is not the open message with the cause: \"$(text_of "$message")\""
box=$(box_of "$message")
e2e_shot "$E2E_WORK/broken-medium.png" "$box"

win=$(e2e_wait_main_window damaged.mp4)
mark=$(e2e_mark)
e2e_focus "$box"
e2e_key Return
e2e_app_alive || e2e_fail "the program ended after the message"
# Stopped, not dead: play goes again until the damage, and says so again.
e2e_focus "$win"
e2e_key F2
e2e_wait_event painted video 20 "$mark" >/dev/null
message=$(e2e_wait_event message "can't play this file" 20 "$mark")
[ "$(text_of "$message")" = "$open_message  $cause" ] ||
  e2e_fail "the second message differs: \"$(text_of "$message")\""
e2e_focus "$(box_of "$message")"
e2e_key Return
e2e_focus "$win"
e2e_key ctrl+e
e2e_wait_exit 15 >/dev/null

# Not a medium at all, the log at its default level (POMREL_LOG unset).
cp "$E2E_MEDIA/notmedia.txt" "$E2E_RUN/notes.txt"
: >"$E2E_LOG"
e2e_start_command "$E2E_RUN" env -u POMREL_LOG XDG_CONFIG_HOME="$E2E_WORK/config" XDG_DATA_HOME="$E2E_WORK/data" \
  "$E2E_WORK/prog/pomrel" notes.txt
refused=$(e2e_wait_event open-failed 'notes\.txt: ')
message=$(e2e_wait_event message "can't play this file")
[ "$(text_of "$message")" = "$open_message" ] ||
  e2e_fail "the open message is not word for word: \"$(text_of "$message")\""
errors=$(grep -c '^pomrel error' "$E2E_LOG" || true)
[ "$errors" = 1 ] || e2e_fail "$errors error lines in the log instead of one: $(cat "$E2E_LOG")"
grep -qE "^pomrel error playback: cannot open \".*notes\.txt\": ${refused#*notes.txt: }\$" "$E2E_LOG" ||
  e2e_fail "the error line does not say why: $(cat "$E2E_LOG")"
e2e_focus "$(box_of "$message")"
e2e_key Return
e2e_wait_exit 15 >/dev/null
echo "PASS"
