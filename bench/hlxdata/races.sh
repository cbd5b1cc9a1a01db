#!/usr/bin/env bash
# Two writers of one data file at the same moment, again and again: the
# race table. Each row starts both commands close together on a copy of
# data/sample.dat cut short by 2000 days; whichever runs first, the file
# must end as the whole sample (4510 days, byte for byte) with no other
# file left beside it.
#   bench/hlxdata/races.sh [HLXDATA] [RUNS] [SOURCES_DIR]
# Rows: two updates whose sources end 1000 days apart; an update against a
# rewrite in place. (The window's save after an outside change is a test,
# tests/core/data_file_guard_test.cpp, since it needs the window.) Prints,
# per row, the runs that lost days, the days lost in all and the stray
# files; exits 1 when anything was lost.
set -euo pipefail
default_runs=100
source "$(dirname "$0")/sources_common.sh"

lines=$(wc -l <"$sample")
head -n $((lines - 2000)) "$sample" >"$work/base.dat"
want=$(grep -c '^[^!]' "$sample")
# Sources that end 1000 days before the sample does.
head -n "$(grep -n '^2014;06;18;' "$sunspots" | cut -d: -f1)" "$sunspots" >"$work/sn-early.csv"
awk '$1 <= 20140618' "$flux" >"$work/flux-early.txt"
mkdir "$work/run"
file=$work/run/GRAPH.DAT

update_full() { "$hlxdata" update "$file" --sunspots "$sunspots" --flux "$flux" >/dev/null 2>&1; }
update_early() {
    "$hlxdata" update "$file" --sunspots "$work/sn-early.csv" --flux "$work/flux-early.txt" \
        >/dev/null 2>&1
}
rewrite() { "$hlxdata" rewrite "$file" >/dev/null 2>&1; }

failed=0
race() {
    local name=$1 first=$2 second=$3
    local losing=0 lost=0 strays=0 errors=0
    for ((i = 0; i < runs; i++)); do
        cp "$work/base.dat" "$file"
        # The second starts up to 25 ms later (about what an update takes),
        # so that runs meet at every point of each other's work.
        $first & a=$!
        { sleep "0.0$(printf '%02d' $((RANDOM % 25)))"; $second; } & b=$!
        wait $a || errors=$((errors + 1))
        wait $b || errors=$((errors + 1))
        have=$(grep -c '^[^!]' "$file" || true)
        if ! cmp -s "$file" "$sample"; then
            losing=$((losing + 1))
            lost=$((lost + want - have))
        fi
        strays=$((strays + $(find "$work/run" -mindepth 1 ! -name GRAPH.DAT | wc -l)))
        find "$work/run" -mindepth 1 ! -name GRAPH.DAT -delete
    done
    printf '%-38s runs %4d  losing runs %4d  days lost %7d  stray files %3d  failed commands %3d\n' \
        "$name" "$runs" "$losing" "$lost" "$strays" "$errors"
    if ((losing + strays + errors > 0)); then failed=1; fi
}

race "update (to 2017) vs update (to 2014)" update_full update_early
race "update vs rewrite in place" update_full rewrite
exit $failed
