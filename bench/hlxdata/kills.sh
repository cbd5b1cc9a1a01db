#!/usr/bin/env bash
# Saves killed at a random moment, again and again: the kill loop. Each run
# starts an update on a copy of data/sample.dat cut short by 2000 days (or
# a rewrite in place of a long file) and kills it with SIGKILL after 0 to
# 15 ms. The file must then be the old one or the whole new one (no day
# lost, nothing torn). The new contents have no name while they are
# written, so a kill leaves no temporary file behind, but for one in the
# moment between naming them and putting them in place; the next save,
# holding the lock, removes such a file, so none may be left after it.
#   bench/hlxdata/kills.sh [HLXDATA] [RUNS] [SOURCES_DIR]
# Prints, per command, the runs killed before and after the save, the days
# lost, the files torn, the stray files right after the kills and after the
# next save; exits 1 when any but the first stray count is not 0.
set -euo pipefail
default_runs=200
source "$(dirname "$0")/sources_common.sh"

lines=$(wc -l <"$sample")
head -n $((lines - 2000)) "$sample" >"$work/base.dat"
# For the rewrite, a longer file (the sample's days seven times, 31,570
# records) with a comment the rewrite drops, so that the kills land inside
# the save and a finished one shows; and what a finished rewrite leaves.
{
    head -n 1 "$sample"
    printf '! a comment the rewrite drops\r\n'
    for ((k = 0; k < 7; k++)); do grep '^[^!]' "$sample"; done
} >"$work/long.dat"
"$hlxdata" rewrite "$work/long.dat" -o "$work/rewritten.dat" >/dev/null
mkdir "$work/run"
file=$work/run/GRAPH.DAT

failed=0
loop() {
    local name=$1 original=$2 finished=$3
    shift 3
    local before=0 after=0 lost=0 torn=0 strays=0 leftover=0
    local baseDays
    baseDays=$(grep -c '^[^!]' "$original")
    for ((i = 0; i < runs; i++)); do
        cp "$original" "$file"
        "$@" >/dev/null 2>&1 & pid=$!
        sleep "0.0$(printf '%02d' $((RANDOM % 16)))"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        if cmp -s "$file" "$original"; then
            before=$((before + 1))
        elif cmp -s "$file" "$finished"; then
            after=$((after + 1))
        else
            torn=$((torn + 1))
            have=$(grep -c '^[^!]' "$file" || true)
            ((have < baseDays)) && lost=$((lost + baseDays - have))
        fi
        strays=$((strays + $(find "$work/run" -mindepth 1 ! -name GRAPH.DAT | wc -l)))
        # The next save removes what this one left.
        "$hlxdata" rewrite "$file" >/dev/null 2>&1 || true
        leftover=$((leftover + $(find "$work/run" -mindepth 1 ! -name GRAPH.DAT | wc -l)))
        find "$work/run" -mindepth 1 ! -name GRAPH.DAT -delete
    done
    printf '%-20s runs %4d  old file %4d  new file %4d  torn %3d  days lost %5d  stray files %3d  after the next save %3d\n' \
        "$name" "$runs" "$before" "$after" "$torn" "$lost" "$strays" "$leftover"
    if ((torn + lost + leftover > 0)); then failed=1; fi
}

loop "update" "$work/base.dat" "$sample" "$hlxdata" update "$file" --sunspots "$sunspots" --flux "$flux"
loop "rewrite in place" "$work/long.dat" "$work/rewritten.dat" "$hlxdata" rewrite "$file"
exit $failed
