#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a fixed time, all at once,
# each from its committed seed corpus (fuzz/corpus/NAME). New inputs go to a
# working corpus in the build folder, never into the source tree; an input
# that fails is kept there as NAME-crash-... and its report printed.
#
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]     (default build-fuzz, 30)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-30}
work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work"

# The readers that take a path write their input to a scratch file, and
# saving syncs it to disk; on a memory file system that costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

names=()
for seeds in "$root"/fuzz/corpus/*/; do
  names+=("$(basename "$seeds")")
done

pids=()
for name in "${names[@]}"; do
  program="$build/fuzz/$name"
  [ -x "$program" ] || { echo "fuzz: $program is missing (build the fuzz_targets target)" >&2; exit 1; }
  mkdir -p "$work/$name"
  cp "$root/fuzz/corpus/$name/"* "$work/$name/"
  # Leaks are checked by the test suite's run under the sanitizers; here a
  # slow or memory-hungry input counts as a finding.
  "$program" "$work/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$work/$name-" \
    >"$work/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    echo "fuzz: $name: ${runs:-?} inputs in ${seconds} s, no finding"
  else
    failed=1
    echo "fuzz: $name FAILED; its report:" >&2
    tail -n 60 "$work/$name.log" >&2
  fi
done
exit $failed
