#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in a build folder of their
# own and runs each for a given time, one after another, growing a corpus per
# target (seeded from fuzz/<area>/corpus). Prints executions and findings per
# target; a crash, leak or time-out leaves its input in the target's
# findings folder and makes the script fail.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 600, all)
#
# FUZZ_BUILD_DIR chooses the folder (default build-fuzz); JOBS the parallel
# compile jobs (default 2). Runs under nice.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-600}
shift || true

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPOMREL_FUZZ=ON -DPOMREL_TESTS=OFF -DPOMREL_BENCH=OFF >/dev/null
# Every libFuzzer program the fuzz folders make, unless targets were named.
if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(grep -ho 'add_executable([A-Za-z0-9_]*' "$root"/fuzz/*/CMakeLists.txt |
    sed 's/add_executable(//' | grep -E '^fuzz_|_fuzz$' | sort -u)
fi
nice cmake --build "$build" -j"${JOBS:-2}" --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
  work="$build/fuzz-work/$t"
  mkdir -p "$work/corpus" "$work/findings"
  # Seeds: the corpus folder beside the CMakeLists.txt that makes the target.
  area=$(grep -l "add_executable($t " "$root"/fuzz/*/CMakeLists.txt 2>/dev/null | head -n 1 || true)
  if [ -n "$area" ] && [ -d "$(dirname "$area")/corpus" ]; then
    cp -n "$(dirname "$area")/corpus"/* "$work/corpus/" 2>/dev/null || true
  fi
  log="$work/last-run.log"
  set +e
  (cd "$work" && ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" nice "$build/bin/$t" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/findings/" corpus) >"$log" 2>&1
  rc=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$work/findings" -type f | wc -l)
  printf '%-28s %12s executions in %ss, %d finding(s)%s\n' "$t" "${runs:-?}" "$seconds" "$found" \
    "$([ $rc -ne 0 ] && echo " (exit $rc; see $log)")"
  [ $rc -ne 0 ] || [ "$found" -ne 0 ] && status=1
done
exit $status
