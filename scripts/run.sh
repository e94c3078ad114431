#!/usr/bin/env bash
# Builds the kernel and the application and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j "$(nproc)"
if [ ! -x build/release/zuvavir ]; then
  echo "The application is not built yet: the kernel library is at build/release/libtolvane.so."
  exit 0
fi
cd build/release
exec ./zuvavir "$@"
