#!/usr/bin/env bash
# Builds everything and runs every test: the kernel's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the fuzzers for a bounded time, then the application's tests under
# virtual X servers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(bash scripts/compile-jobs.sh)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The sanitized build carries line tables only: reports still name file and line, at about 60 % of
# the compile time and a third of the object size that full debug information costs.
line_tables=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

# One clang build serves the kernel's tests and the fuzzers: the fuzzers link the same sanitized
# kernel archive, and clang compiles it in a fraction of the time that GCC takes with the
# sanitizers on.
echo "== kernel and fuzzer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${line_tables[@]}" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORLIN_SANITIZE=ON -DQUORLIN_FUZZ=ON \
  -DQUORLIN_BUILD_APP=OFF -DQUORLIN_BUILD_BENCH=OFF >/dev/null
cmake --build build/sanitize -j "$jobs"

# After the sanitized build the machine is shared out: about three eighths of the cores build the
# application, its tests and the benchmarks (not the kernel's test programs, which run from the
# sanitized build) and then run the application's tests; the rest run the kernel's tests. Both
# shares take about as long, so the run ends when the longer of them does. A kernel test process
# peaks near 0.6 GB and an application compiler near 1 GB, which caps the kernel's share where
# memory is short.
app_jobs=$(( $(nproc) * 3 / 8 ))
[ "$app_jobs" -ge 1 ] || app_jobs=1
kernel_jobs=$(( $(nproc) - app_jobs ))
memory_kernel_jobs=$(awk -v app="$app_jobs" '/MemTotal/ { print int(($2 - app * 1048576) / 629146) }' /proc/meminfo)
if [ "$memory_kernel_jobs" -lt "$kernel_jobs" ]; then
  kernel_jobs=$memory_kernel_jobs
fi
[ "$kernel_jobs" -ge 1 ] || kernel_jobs=1

kernel_log=build/sanitize/kernel-tests.log
ctest --test-dir build/sanitize -L kernel --output-on-failure -j "$kernel_jobs" --no-tests=error >"$kernel_log" 2>&1 &
kernel_tests=$!
trap 'kill "$kernel_tests" 2>/dev/null || true' EXIT

echo "== fuzzing (libFuzzer, bounded)"
# An input is a hang after 30 s: under the sanitizers a document whose one multi-patch quad has a
# side bowed five times its width out takes 18 s to build and check, a slow case but no hang.
for fuzzer in build/sanitize/tests/fuzz/*_fuzz; do
  name=$(basename "$fuzzer")
  corpus=build/sanitize/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/${name%_fuzz}
  [ -d "$seeds" ] || seeds=
  if ! (cd build/sanitize && "../../$fuzzer" -max_total_time=20 -timeout=30 -rss_limit_mb=2048 -seed=1 \
      "corpus/$name" ${seeds:+"../../$seeds"}) >"build/sanitize/$name.log" 2>&1; then
    tail -n 60 "build/sanitize/$name.log"
    echo "$name found a failure"
    exit 1
  fi
  tail -n 2 "build/sanitize/$name.log"
done

echo "== application build"
bash scripts/configure-release.sh
cmake --build build/release -j "$app_jobs" --target tolvane zuvavir app_tests benchmarks

echo "== application tests"
app_status=0
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir build/release -L app --output-on-failure -j "$app_jobs" --no-tests=error || app_status=$?

echo "== kernel tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
kernel_status=0
wait "$kernel_tests" || kernel_status=$?
trap - EXIT
cat "$kernel_log"
if [ "$kernel_status" -ne 0 ]; then
  echo "kernel tests failed"
  exit "$kernel_status"
fi
if [ "$app_status" -ne 0 ]; then
  echo "application tests failed"
  exit "$app_status"
fi
