#!/usr/bin/env bash
# Configures build/release, the one optimised build that both starting the application and the
# test run use. Both must pass the same flags, or each would rebuild everything the other built.
# The build carries no debug information: the same optimised code, but linking the many GUI test
# programs with it takes most of the test run. Extra arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" "$@" >/dev/null
