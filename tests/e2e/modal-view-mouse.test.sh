#!/usr/bin/env bash
# Under a modal window the view still sees the mouse moving over it with a
# button held (what the workbench's 3-D navigation needs), while clicks on
# the player and its keys stay blocked.
source "$E2E_LIB"
e2e_start_display
cp "$E2E_SAMPLE" "$E2E_RUN/Olmo.mpg"
e2e_effect_media
e2e_start_driven_app
win=$(e2e_wait_main_window Olmo.mpg)
e2e_drive sheet open  # the video window steps aside for the effects display
e2e_drive where
read -r x y w h < <(grep -oE "driver: view at [0-9-]+ [0-9-]+ [0-9]+ [0-9]+" "$E2E_LOG" | tail -n 1 | cut -d' ' -f4-)

echo "modal Under the view" > "$E2E_DRIVER"
box=$(e2e_wait_window '^Pomrel Player XP$')
e2e_wait_log 'info message: .*Under the view'
# A drag across the view with the left button, and with the right one and Ctrl.
e2e_drag $((x + 40)) $((y + 40)) $((x + 140)) $((y + 90)) 8
e2e_wait_log 'input: mouse move at [0-9]+,[0-9]+ \(flags 1\) to the view under a modal window'
xdotool mousemove --sync $((x + 50)) $((y + 50))
xdotool keydown ctrl mousedown 3
for step in 1 2 3 4; do xdotool mousemove --sync $((x + 50 + 3 * step)) $((y + 50 + 8 * step)); sleep 0.05; done
xdotool mouseup 3 keyup ctrl
e2e_wait_log 'input: mouse move at [0-9]+,[0-9]+ \(flags 10\) to the view under a modal window'
# A click on the player's window and its keys (F2 plays) do nothing while the box is up.
e2e_click $((x + 20)) $((y + 20))
e2e_key F2
xdotool search --onlyvisible --name '^Pomrel Player XP$' >/dev/null || e2e_fail "the box went away"
e2e_focus "$box"
e2e_key Return
e2e_wait_log 'driver: done modal'
e2e_drive state
state=$(grep -oE 'driver: playback state [0-9]' "$E2E_LOG" | tail -n 1)
[ "$state" = "driver: playback state 2" ] || e2e_fail "a key or click acted on the player under the modal box ($state)"
echo "PASS"
