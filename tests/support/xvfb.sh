# Sourced by scripts that need a virtual X display of their own.
# xvfb_start DIR [SIZE] starts Xvfb on a display number the server itself
# picks (it takes the first number whose lock it can create, so tests that
# start at the same moment never share one), waits until it answers, and
# sets DISPLAY and xvfb_pid. Extra Xvfb arguments may follow SIZE.
xvfb_start() {
  local dir=$1 size=${2:-1280x800}
  shift $(( $# < 2 ? $# : 2 ))
  local numfile="$dir/xvfb-display"
  : >"$numfile"
  ${XVFB_PREFIX:-} Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" \
    3>"$numfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  local i
  for i in $(seq 100); do
    [ -s "$numfile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$numfile" ] || { echo "no virtual display could be started" >&2; return 1; }
  export DISPLAY=":$(tr -d ' \n' <"$numfile")"
  for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "the virtual display $DISPLAY does not answer" >&2
  return 1
}
