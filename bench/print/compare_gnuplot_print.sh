#!/usr/bin/env bash
# Times `hlx202w --print` of a 30,000-record file against gnuplot's pdfcairo
# drawing the same two panes (the whole file; the last 252 days) with the
# same series and 28-day running means on a Letter page, each as a whole
# process, and prints the ratio and both PDFs' sizes.
# Goals: the plotter in at most a tenth of gnuplot's time; its PDF at most 1 MB.
# Without gnuplot the comparison is skipped (exit 0) and only the plotter is timed.
#
# Usage: compare_gnuplot_print.sh [path/to/hlx202w] [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${2:-5}
# shellcheck source=../compare_common.sh
source "$root/bench/compare_common.sh"
find_hlx202w "${1:-}"
have_gnuplot=1
if ! command -v gnuplot >/dev/null || ! gnuplot -e 'set terminal pdfcairo' >/dev/null 2>&1; then
  have_gnuplot=0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/GRAPH.DAT"

write_cycle_data "$data" print

# The plotter prints all four series in both panes, the means over 28 days.
printf '%s\r\n' '[SOLAR_DATA]' 'Version=HLX Version 2.01 Configuration File' 'AvgInt=28' \
  POverall{Spots,Flux,Avflux,Avspots}ON=1 PCloseup{Spots,Flux,Avflux,Avspots}ON=1 > "$work/heliox.ini"

# gnuplot's side: both panes on one Letter page.
write_gnuplot_side "pdfcairo size 8.5in,11in" "$work/gnuplot.pdf"

run_hlx() {
  (cd "$work" && SOURCE_DATE_EPOCH=0 QT_QPA_PLATFORM=offscreen "$hlx" --print "$work/hlx.pdf" "$data")
}

t_hlx=$(time_it run_hlx)
[[ -s "$work/hlx.pdf" ]] || { echo "hlx202w wrote no PDF" >&2; exit 1; }
size_hlx=$(stat -c %s "$work/hlx.pdf")
echo "records: 30000, Letter page, runs: $runs"
echo "hlx202w --print: ${t_hlx} s per run, PDF ${size_hlx} bytes"
awk -v s="$size_hlx" 'BEGIN {
  printf "PDF size (goal <= 1048576 bytes): %s\n", (s <= 1048576 ? "met" : "not met")
}'
if [[ $have_gnuplot -eq 0 ]]; then
  echo "gnuplot with pdfcairo not installed: comparison skipped"
  exit 0
fi
t_gp=$(time_it run_gnuplot)
[[ -s "$work/gnuplot.pdf" ]] || { echo "gnuplot wrote no PDF" >&2; exit 1; }
echo "gnuplot pdfcairo: ${t_gp} s per run, PDF $(stat -c %s "$work/gnuplot.pdf") bytes"
awk -v a="$t_hlx" -v b="$t_gp" 'BEGIN {
  r = a / b
  printf "ratio hlx202w / gnuplot: %.3f (goal <= 0.100): %s\n", r, (r <= 0.1 ? "met" : "not met")
}'
