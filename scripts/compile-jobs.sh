#!/usr/bin/env bash
# How many compilers to run at once: one per core, but no more than the memory holds at the
# given megabytes a compiler (default 1536: GCC's heaviest Eigen translation units peak near
# 1.7 GB; clang's sanitized ones near 0.75 GB).
set -euo pipefail
per_job_mb=${1:-1536}
jobs=$(nproc)
memory_jobs=$(awk -v per="$per_job_mb" '/MemTotal/ { print int($2 / (per * 1024)) }' /proc/meminfo)
if [ "$memory_jobs" -ge 1 ] && [ "$memory_jobs" -lt "$jobs" ]; then
  jobs=$memory_jobs
fi
echo "$jobs"
