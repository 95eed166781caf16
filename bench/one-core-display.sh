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
for n in $(seq 150 199); do
  if [ ! -e "/tmp/.X$n-lock" ]; then
    taskset -c 0 Xvfb ":$n" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    display=":$n"
    break
  fi
done
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
cp "$build/bin/Olmo.mpg" "$work/"
