#!/usr/bin/env bash
# Times the two PNG outputs as whole processes against their peers,
# alternately in one run (one of ours, one of theirs, and again), and prints
# each side's median with its spread and the ratio of the medians:
#   hlx202w --render of 30,000 days at 1280x960 against gnuplot's pngcairo
#   drawing the same two panes (goal: at most 0.02 of gnuplot's time);
#   hlx202w --export to PNG at 1600x900 against matplotlib drawing the same
#   chart (goal: at most 0.07 of matplotlib's time).
# A side whose peer is missing (gnuplot-nox, python3-matplotlib) is skipped.
#
# Usage: compare_png.sh [path/to/hlx202w] [runs]   (runs: default 15)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${2:-15}
# shellcheck source=../compare_common.sh
source "$root/bench/compare_common.sh"
find_hlx202w "${1:-}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seconds one run of a command takes.
once() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.5f\n", $2 - $1 }'
}

# Runs $1 and $2 alternately $runs times after a warm-up of each; the
# seconds of each run go to $work/ours and $work/theirs.
alternate() {
  "$1" >/dev/null 2>&1
  "$2" >/dev/null 2>&1
  : > "$work/ours"
  : > "$work/theirs"
  for ((r = 0; r < runs; r++)); do
    once "$1" >> "$work/ours"
    once "$2" >> "$work/theirs"
  done
}

# "median (min .. max, quartiles q1 .. q3)" of the seconds in $1.
spread() {
  sort -g "$1" | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    q1 = v[int((NR + 3) / 4)]; q3 = v[int((3 * NR + 1) / 4)]
    printf "%.4f s (min %.4f, max %.4f, quartiles %.4f .. %.4f)", m, v[1], v[NR], q1, q3
  }'
}

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The ratio of the medians, and the spread of the run-by-run ratios.
report() {
  local what=$1 goal=$2
  paste "$work/ours" "$work/theirs" | awk '{ print $1 / $2 }' > "$work/ratios"
  echo "  hlx202w: $(spread "$work/ours")"
  echo "  $3: $(spread "$work/theirs")"
  awk -v a="$(median "$work/ours")" -v b="$(median "$work/theirs")" -v g="$goal" -v w="$what" \
      -v lo="$(sort -g "$work/ratios" | head -1)" -v hi="$(sort -g "$work/ratios" | tail -1)" 'BEGIN {
    r = a / b
    printf "  %s: ratio of medians %.4f (pairs %.4f .. %.4f), goal <= %.2f: %s\n", w, r, lo, hi, g,
           (r <= g ? "met" : "not met")
  }'
}

echo "runs: $runs each, alternately"

# --render against gnuplot pngcairo: both panes of 30,000 days.
if command -v gnuplot >/dev/null && gnuplot -e 'set terminal pngcairo' >/dev/null 2>&1; then
  data="$work/GRAPH.DAT"
  write_cycle_data "$data" render
  write_gnuplot_side "pngcairo size 1280,960" "$work/gnuplot.png"
  render_hlx() {
    (cd "$work" && QT_QPA_PLATFORM=offscreen "$hlx" --render "$work/hlx.png" --size 1280x960 "$data")
  }
  alternate render_hlx run_gnuplot
  [[ -s "$work/hlx.png" && -s "$work/gnuplot.png" ]] || { echo "a render wrote no picture" >&2; exit 1; }
  echo "--render, 30000 records, 1280x960 (PNG $(stat -c %s "$work/hlx.png") bytes):"
  report "render" 0.02 "gnuplot pngcairo"
else
  echo "--render: skipped (no gnuplot with pngcairo; Debian: gnuplot-nox)"
fi

# --export to PNG against matplotlib: the shared chart at 1600x900.
find_matplotlib_python
if [[ -n "$python" ]]; then
  edata="$work/EXPORT.DAT"
  write_export_data "$python" "$edata"
  write_matplotlib_chart "$work/chart.py"
  export_hlx() {
    (cd "$work" && QT_QPA_PLATFORM=offscreen "$hlx" --export "$work/export.png" --size 1600x900 "$edata")
  }
  export_mpl() { MPLCONFIGDIR="$work/mpl" "$python" "$work/chart.py" "$edata" "$work/mpl.png"; }
  alternate export_hlx export_mpl
  [[ -s "$work/export.png" && -s "$work/mpl.png" ]] || { echo "an export wrote no picture" >&2; exit 1; }
  echo "--export PNG, 30000 records, 1600x900 (PNG $(stat -c %s "$work/export.png") bytes):"
  report "export" 0.07 "matplotlib"
else
  echo "--export: skipped (no python3 with matplotlib; Debian: python3-matplotlib)"
fi
