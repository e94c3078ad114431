#!/usr/bin/env bash
# How many compilers to run at once: one per core, but no more than the memory holds. Sanitized,
# Eigen-heavy translation units take up to about 1.5 GB each to compile.
set -euo pipefail
jobs=$(nproc)
memory_jobs=$(awk '/MemTotal/ { print int($2 / 1572864) }' /proc/meminfo)
if [ "$memory_jobs" -ge 1 ] && [ "$memory_jobs" -lt "$jobs" ]; then
  jobs=$memory_jobs
fi
echo "$jobs"
