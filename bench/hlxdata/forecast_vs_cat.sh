#!/usr/bin/env bash
# hlxdata forecast (both fits and the bands included) against cat on the
# same 30,000-record file, side by side in one run: the runs alternate so
# that both see the same machine.
#   bench/hlxdata/forecast_vs_cat.sh [HLXDATA] [RUNS]
# Prints the mean, the median and the 10 % and 90 % points of each one's
# wall time, and the ratio of the means. The goal: hlxdata forecast under
# 20 ms as a whole process.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
hlxdata=${1:-$here/build/plotter/hlxdata/hlxdata}
runs=${2:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 30,000 calendar days from 01/01/50 (to 02/18/32) of an eleven-year cycle
# with noise, so that the file has minima and a cycle to forecast.
data=$work/30000.dat
awk 'BEGIN {
    srand(20240501)
    printf "! HELIOX Solar Data Plot Version 2 Data File\r\n"
    pi = atan2(0, -1)
    split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
    y = 1950; m = 1; d = 1
    for (i = 0; i < 30000; i++) {
        cycle = 0.5 - 0.5 * cos(2 * pi * i / 4018)
        noise = (rand() + rand() + rand() - 1.5) * 2
        spots = 180 * cycle + noise * (8 + 30 * cycle); if (spots < 0) spots = 0
        printf "%02d/%02d/%02d    %3d   %5.1f\r\n", m, d, y % 100, int(spots), 66 + 0.9 * spots + rand() * 6
        days = length_of[m] + (m == 2 && y % 4 == 0 && (y % 100 != 0 || y % 400 == 0))
        if (++d > days) { d = 1; if (++m > 12) { m = 1; ++y } }
    }
}' >"$data"
if ! "$hlxdata" forecast "$data" >/dev/null 2>"$work/err"; then
    cat "$work/err" >&2
    exit 1
fi

# Microseconds from the shell itself (bash 5), so that no clock program is
# timed too.
: >"$work/cat.times"
: >"$work/hlx.times"
for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}; cat "$data" >/dev/null; end=${EPOCHREALTIME/./}
    echo $((end - start)) >>"$work/cat.times"
    start=${EPOCHREALTIME/./}; "$hlxdata" forecast "$data" >/dev/null 2>&1; end=${EPOCHREALTIME/./}
    echo $((end - start)) >>"$work/hlx.times"
done
summary() {
    sort -n "$2" | awk -v name="$1" '{ t[NR] = $1; s += $1 } END {
        printf "%-18s mean %7.3f ms  median %7.3f  10 %% %7.3f  90 %% %7.3f\n", name,
               s / NR / 1e3, t[int((NR + 1) / 2)] / 1e3, t[int(NR * 0.1) + 1] / 1e3, t[int(NR * 0.9)] / 1e3
        print s > "'"$work"'/" name ".sum" }'
}
summary cat "$work/cat.times"
summary "hlxdata forecast" "$work/hlx.times"
awk -v c="$(cat "$work/cat.sum")" -v h="$(cat "$work/hlxdata forecast.sum")" \
    'BEGIN { printf "ratio of the means: %.2f\n", h / c }'
