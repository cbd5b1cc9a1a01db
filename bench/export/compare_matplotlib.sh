#!/usr/bin/env bash
# Times hlx202w --export of a 30,000-record file at 1600x900, as SVG and as
# PNG, against matplotlib drawing the same chart (the daily values, the
# 28-day running means with a lag of 13, the 13-month smoothed sunspot
# number, the 81-day flux mean, two scales, a dated axis, a legend, a title
# and a credit line), each as a whole process, in one run, and prints the
# ratios. Goal: the plotter in at most 0.2 of matplotlib's time.
#
# Usage: compare_matplotlib.sh [path/to/hlx202w] [runs]
# Skips (exit 0) when no python3 with matplotlib is found.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${2:-5}
# shellcheck source=../compare_common.sh
source "$root/bench/compare_common.sh"
find_hlx202w "${1:-}"

find_matplotlib_python
if [[ -z "$python" ]]; then
  echo "skipped: no python3 with matplotlib (Debian: python3-matplotlib)"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/GRAPH.DAT"

write_export_data "$python" "$data"
write_matplotlib_chart "$work/chart.py"

run_hlx() { (cd "$work" && QT_QPA_PLATFORM=offscreen "$hlx" --export "$work/hlx.$1" --size 1600x900 "$data"); }
run_mpl() { MPLCONFIGDIR="$work/mpl" "$python" "$work/chart.py" "$data" "$work/mpl.$1"; }

echo "records: 30000, size 1600x900, runs: $runs"
for format in svg png; do
  t_hlx=$(time_it run_hlx "$format")
  t_mpl=$(time_it run_mpl "$format")
  [[ -s "$work/hlx.$format" ]] || { echo "hlx202w wrote no $format" >&2; exit 1; }
  [[ -s "$work/mpl.$format" ]] || { echo "matplotlib wrote no $format" >&2; exit 1; }
  echo "$format: hlx202w --export ${t_hlx} s, matplotlib ${t_mpl} s per run"
  awk -v a="$t_hlx" -v b="$t_mpl" -v f="$format" 'BEGIN {
    r = a / b
    printf "%s: ratio hlx202w / matplotlib: %.3f (goal <= 0.200): %s\n", f, r, (r <= 0.2 ? "met" : "not met")
  }'
done
