#!/usr/bin/env bash
# Builds the kernel and the application (no tests, no benchmarks) and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(bash scripts/compile-jobs.sh)
bash scripts/configure-release.sh
cmake --build build/release -j "$jobs" --target tolvane zuvavir
cd build/release
exec ./zuvavir "$@"
