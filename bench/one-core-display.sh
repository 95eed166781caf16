# Sourced by benchmarks that measure a program together with its display
# server on one core: starts Xvfb on core 0 on a free display number and
# sets `work` (a scratch folder with the sample in it), `display` and `xvfb`
# (its process); both go away when the script ends. Needs `build` set.
work=$(mktemp -d)
display=""
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
. "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xvfb.sh"
XVFB_PREFIX="taskset -c 0" xvfb_start "$work" 2560x1600
xvfb=$xvfb_pid
display=$DISPLAY
cp "$build/bin/Olmo.mpg" "$work/"
