#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup-deps.sh"
# The tests on, also in a tree that scripts/run.sh configured without them.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOMREL_TESTS=ON -DPOMREL_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
cd "$build"
# A tree without tests is a failure, not a pass.
rm -f Testing/Temporary/LastTestsFailed.log
if ctest --output-on-failure --no-tests=error --timeout 300 -j2; then exit 0; fi
# A failure fails the run: no test passes by being run again. What failed
# runs once more alone, only to tell in the log a test that fails by itself
# from one that fails beside the others (a race the full suite's load
# brings out, a fault as real as the other kind).
if [ ! -s Testing/Temporary/LastTestsFailed.log ]; then
  echo "=== FAILED: no test ran"
  exit 1
fi
failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
echo "=== FAILED: $failed"
if ctest --rerun-failed --output-on-failure --timeout 300 >rerun.log 2>&1; then
  echo "=== they pass alone: they fail only beside other tests (see the output above)"
else
  echo "=== still failing alone: $(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')"
fi
exit 1
