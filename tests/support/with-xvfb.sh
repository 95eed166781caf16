#!/usr/bin/env bash
# with-xvfb.sh SIZE COMMAND...: runs COMMAND on a virtual X display of its own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb.sh"
size=$1; shift
dir=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$dir"' EXIT
xvfb_start "$dir" "$size"
"$@"
