#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own and runs them. Any sanitizer report fails the test
# that caused it. Leaks that the font libraries keep for the life of the
# process are suppressed in sanitize.supp (each with its reason).
#
#   scripts/sanitize.sh [ctest arguments...]   e.g. scripts/sanitize.sh -R Audio
#
# SANITIZE_BUILD_DIR chooses the folder (default build-sanitize); JOBS the
# parallel compile jobs (default 2).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SANITIZE_BUILD_DIR:-$root/build-sanitize}
jobs=${JOBS:-2}

flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPOMREL_BENCH=OFF -DPOMREL_FUZZ=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" -j"$jobs"

# Full stacks on allocation: the suppressions name frames inside libraries
# built without frame pointers.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/sanitize-ub.supp"
cd "$build"
if ctest --output-on-failure --timeout 600 -j"$jobs" "$@"; then exit 0; fi
# Everything runs several times slower here, and a test bounded by the
# program's own waits (an opening gives up after 5 s) can miss them while the
# machine is busy with the others. What failed runs once more, alone, unless
# a sanitizer reported anything: a report is never retried away.
if grep -E "ERROR: (Address|Leak)Sanitizer|runtime error:" Testing/Temporary/LastTest.log; then
  echo "=== sanitizer reports above"
  exit 1
fi
failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' ')
echo "=== failed on the first run: $failed; running them once more"
ctest --rerun-failed --output-on-failure --timeout 600
echo "=== FLAKY (failed once, then passed): $failed"
