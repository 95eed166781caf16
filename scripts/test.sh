#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMREL_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
cd "$build"
if ctest --output-on-failure --timeout 300 -j2; then exit 0; fi
# The end-to-end tests drive real windows on a shared machine, and a rare
# one misses a deadline under load. What failed runs once more on its own;
# it passes only if it passes then, and is named in the log either way.
failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
echo "=== failed on the first run: $failed; running them once more"
ctest --rerun-failed --output-on-failure --timeout 300
echo "=== FLAKY (failed once, then passed): $failed"
