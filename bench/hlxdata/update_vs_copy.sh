#!/usr/bin/env bash
# hlxdata update adding 439 days against its limit, side by side in one run:
# cp of the data file plus cat of both sources, the runs alternating so that
# both see the same machine.
#   bench/hlxdata/update_vs_copy.sh [HLXDATA] [RUNS] [SOURCES_DIR]
# The data file is data/sample.dat without its last 439 days; the sources
# are the published ones (SN_d_tot_V2.0.csv, fluxtable.txt) in SOURCES_DIR
# (default ../shared/data beside the tree). Prints the median wall time of
# each side, the median ratio of the runs with its quartiles (the goal: at
# most 2) and checks that every update made the whole sample again.
set -euo pipefail
default_runs=200
source "$(dirname "$0")/sources_common.sh"

lines=$(wc -l <"$sample")
head -n $((lines - 439)) "$sample" >"$work/base.dat"
file=$work/update.dat
copy=$work/copy.dat

# Microseconds from the shell itself (bash 5), so that no clock program is
# timed too. The file is put back before each update, untimed.
: >"$work/times"
for ((i = 0; i < runs; i++)); do
    command cp "$work/base.dat" "$file"
    start=${EPOCHREALTIME/./}
    "$hlxdata" update "$file" --sunspots "$sunspots" --flux "$flux" >/dev/null
    end=${EPOCHREALTIME/./}
    ours=$((end - start))
    cmp -s "$file" "$sample" || { echo "run $i: the update did not make the sample" >&2; exit 1; }
    start=${EPOCHREALTIME/./}
    command cp "$work/base.dat" "$copy"
    middle=${EPOCHREALTIME/./}
    cat "$sunspots" "$flux" >/dev/null
    end=${EPOCHREALTIME/./}
    echo "$ours $((middle - start)) $((end - middle))" >>"$work/times"
done
sort -n -k1,1 "$work/times" | awk '{ u[NR] = $1 } END { print u[int((NR + 1) / 2)] }' >"$work/ours"
awk '{ print $2 + $3, $1 / ($2 + $3) }' "$work/times" >"$work/pairs"
sort -n -k1,1 "$work/pairs" | awk '{ l[NR] = $1 } END { print l[int((NR + 1) / 2)] }' >"$work/limit"
sort -g -k2,2 "$work/pairs" | awk -v ours="$(cat "$work/ours")" -v limit="$(cat "$work/limit")" '
    { r[NR] = $2 }
    END {
        printf "hlxdata update (439 days):  %8.3f ms (median of %d)\n", ours / 1e3, NR
        printf "cp + cat of the sources:    %8.3f ms (median)\n", limit / 1e3
        printf "ratio:  median %.2f, quartiles %.2f to %.2f, range %.2f to %.2f\n",
               r[int((NR + 1) / 2)], r[int((NR + 3) / 4)], r[int((3 * NR + 3) / 4)], r[1], r[NR]
    }'
