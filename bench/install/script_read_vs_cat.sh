#!/usr/bin/env bash
# The installer's reading of a 65,536-entry script (one part of 65,536 file
# entries, about 3.5 MB) against cat of the same file, both as whole
# processes, side by side in one run: the runs alternate so that both see
# the same machine.
#   bench/install/script_read_vs_cat.sh [INSTALL_READ_SCRIPT] [RUNS]
# Prints the median and the quartiles of each and the ratio of the medians
# (the goal: at most 8).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
reader=${1:-$here/build/bench/install/install_read_script}
runs=${2:-200}
if [[ ! -x "$reader" ]]; then
    echo "install_read_script not found; pass its path as the first argument" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

script=$work/install.INF
awk 'BEGIN {
    printf "[Display]\r\nMessageBoxTitle=Bench\r\n[Parameters]\r\nDirectory=~/bench\r\n"
    printf "SectionCount=1\r\nSection1=Files\r\n[Files]\r\nDescription=Many files\r\n"
    printf "Directory=%%O\r\nFileCount=65536\r\n"
    for (i = 1; i <= 65536; i++)
        printf "File%d=%%I\\DATA%05d.DA_,%%O\\DATA%05d.DAT,%d,1\r\n", i, i, i, 1000 + i
}' >"$script"
"$reader" "$script" >/dev/null

# Microseconds from the shell itself (bash 5), so that no clock program is
# timed too.
catTimes=()
readTimes=()
for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}; cat "$script" >/dev/null; end=${EPOCHREALTIME/./}
    catTimes+=($((end - start)))
    start=${EPOCHREALTIME/./}; "$reader" "$script" >/dev/null; end=${EPOCHREALTIME/./}
    readTimes+=($((end - start)))
done

# Median and quartiles of a list of microseconds, in milliseconds.
quartiles() {
    printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END {
        printf "%.3f %.3f %.3f", t[int(NR / 4) + 1] / 1e3, t[int(NR / 2) + 1] / 1e3, t[int(3 * NR / 4) + 1] / 1e3 }'
}
read -r catQ1 catMedian catQ3 <<<"$(quartiles "${catTimes[@]}")"
read -r readQ1 readMedian readQ3 <<<"$(quartiles "${readTimes[@]}")"
printf 'script:              %d bytes, %d runs each\n' "$(wc -c <"$script")" "$runs"
printf 'cat:                 median %7.3f ms  (quartiles %.3f .. %.3f)\n' "$catMedian" "$catQ1" "$catQ3"
printf 'install_read_script: median %7.3f ms  (quartiles %.3f .. %.3f)\n' "$readMedian" "$readQ1" "$readQ3"
awk -v r="$readMedian" -v c="$catMedian" -v r1="$readQ1" -v r3="$readQ3" -v c1="$catQ1" -v c3="$catQ3" 'BEGIN {
    printf "ratio of medians:    %7.2f  (spread %.2f .. %.2f)\n", r / c, r1 / c3, r3 / c1 }'
