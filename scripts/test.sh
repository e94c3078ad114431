#!/usr/bin/env bash
# Builds everything and runs every test: the fuzzers for a bounded time, the application's tests
# under a virtual X server, then the kernel's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(bash scripts/compile-jobs.sh)
# clang compiles the sanitized kernel in half the memory GCC takes.
sanitize_jobs=$(bash scripts/compile-jobs.sh 1024)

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
cmake --build build/sanitize -j "$sanitize_jobs"

echo "== fuzzing (libFuzzer, bounded)"
# An input is a hang after 30 s: under the sanitizers a document whose one multi-patch quad has a
# side bowed five times its width out takes 18 s to build and check, a slow case but no hang. The
# fuzzers are single processes, so they run side by side.
fuzz() {
  local fuzzer=$1 name corpus seeds
  name=$(basename "$fuzzer")
  corpus=build/sanitize/corpus/$name
  mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/${name%_fuzz}
  [ -d "$seeds" ] || seeds=
  (cd build/sanitize && "../../$fuzzer" -max_total_time=20 -timeout=30 -rss_limit_mb=2048 -seed=1 \
    "corpus/$name" ${seeds:+"../../$seeds"}) >"build/sanitize/$name.log" 2>&1
}
fuzzers=(build/sanitize/tests/fuzz/*_fuzz)
fuzz_pids=()
for fuzzer in "${fuzzers[@]}"; do
  fuzz "$fuzzer" &
  fuzz_pids+=($!)
done
for i in "${!fuzzers[@]}"; do
  name=$(basename "${fuzzers[$i]}")
  if ! wait "${fuzz_pids[$i]}"; then
    tail -n 60 "build/sanitize/$name.log"
    echo "$name found a failure"
    exit 1
  fi
  tail -n 2 "build/sanitize/$name.log"
done

echo "== application build"
bash scripts/configure-release.sh
cmake --build build/release -j "$jobs" --target tolvane zuvavir app_tests benchmarks

# Each phase has the whole machine: the application's tests, then the kernel's. A kernel test
# process peaks near 0.6 GB, which caps their jobs where memory is short.
echo "== application tests"
app_status=0
xvfb-run -a -s "-screen 0 1600x1000x24" \
  ctest --test-dir build/release -L app --output-on-failure -j "$jobs" --no-tests=error || app_status=$?

echo "== kernel tests (AddressSanitizer + UndefinedBehaviorSanitizer)"
kernel_jobs=$(nproc)
memory_kernel_jobs=$(awk '/MemTotal/ { print int($2 / 629146) }' /proc/meminfo)
if [ "$memory_kernel_jobs" -lt "$kernel_jobs" ]; then
  kernel_jobs=$memory_kernel_jobs
fi
[ "$kernel_jobs" -ge 1 ] || kernel_jobs=1
kernel_status=0
ctest --test-dir build/sanitize -L kernel --output-on-failure -j "$kernel_jobs" --no-tests=error || kernel_status=$?
if [ "$kernel_status" -ne 0 ]; then
  echo "kernel tests failed"
  exit "$kernel_status"
fi
if [ "$app_status" -ne 0 ]; then
  echo "application tests failed"
  exit "$app_status"
fi
