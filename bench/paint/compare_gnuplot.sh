#!/usr/bin/env bash
# Times the plotter's headless render of a 30,000-record file against gnuplot
# drawing the same two panes (the whole file; the last 252 days) with the
# same 28-day running means, each as a whole process, and prints the ratio.
# Goal: the plotter in at most a tenth of gnuplot's time.
#
# Usage: compare_gnuplot.sh [path/to/hlx202w] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${2:-5}
# shellcheck source=../compare_common.sh
source "$root/bench/compare_common.sh"
find_hlx202w "${1:-}"
command -v gnuplot >/dev/null || { echo "gnuplot not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/GRAPH.DAT"

write_cycle_data "$data" render

# gnuplot's side: both panes into one 1280 x 960 PNG.
write_gnuplot_side "pngcairo size 1280,960" "$work/gnuplot.png"

run_hlx() {
  (cd "$work" && QT_QPA_PLATFORM=offscreen "$hlx" --render "$work/hlx.png" --size 1280x960 "$data")
}

t_hlx=$(time_it run_hlx)
t_gp=$(time_it run_gnuplot)
[[ -s "$work/hlx.png" ]] || { echo "hlx202w wrote no picture" >&2; exit 1; }
[[ -s "$work/gnuplot.png" ]] || { echo "gnuplot wrote no picture" >&2; exit 1; }
echo "records: 30000, size 1280x960, runs: $runs"
echo "hlx202w --render: ${t_hlx} s per run"
echo "gnuplot:          ${t_gp} s per run"
awk -v a="$t_hlx" -v b="$t_gp" 'BEGIN {
  r = a / b
  printf "ratio hlx202w / gnuplot: %.3f (goal <= 0.100): %s\n", r, (r <= 0.1 ? "met" : "not met")
}'
