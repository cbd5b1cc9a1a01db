#!/usr/bin/env bash
# hlxdata averages against cat on the same 30,000-record file, side by side
# in one run: the runs alternate so that both see the same machine.
#   bench/hlxdata/averages_vs_cat.sh [HLXDATA] [RUNS]
# Prints the mean wall time of each and their ratio (the goal: at most 2).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
hlxdata=${1:-$here/build/plotter/hlxdata/hlxdata}
runs=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

data=$work/30000.dat
{
    printf '! HELIOX Solar Data Plot Version 2 Data File\r\n'
    awk 'BEGIN { srand(7); for (i = 0; i < 30000; i++)
        printf "%02d/%02d/%02d    %3d   %5.1f\r\n", i % 12 + 1, i % 28 + 1, int(i / 336) % 100,
               int(rand() * 300), 60 + rand() * 240 }'
} >"$data"

# Microseconds from the shell itself (bash 5), so that no clock program is
# timed too.
catTotal=0
hlxTotal=0
for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}; cat "$data" >/dev/null; end=${EPOCHREALTIME/./}
    catTotal=$((catTotal + end - start))
    start=${EPOCHREALTIME/./}; "$hlxdata" averages "$data" >/dev/null; end=${EPOCHREALTIME/./}
    hlxTotal=$((hlxTotal + end - start))
done
awk -v c="$catTotal" -v h="$hlxTotal" -v n="$runs" 'BEGIN {
    printf "cat:               %8.3f ms\n", c / n / 1e3
    printf "hlxdata averages:  %8.3f ms\n", h / n / 1e3
    printf "ratio:             %8.2f\n", h / c }'
