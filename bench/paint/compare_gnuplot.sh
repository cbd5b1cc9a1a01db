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

# 30,000 days of real-looking values: an eleven-year cycle with noise.
awk 'BEGIN {
  srand(20240501)
  print "! HELIOX Solar Data Plot Version 2 Data File"
  print "! generated for the render timing"
  pi = atan2(0, -1)
  for (i = 0; i < 30000; i++) {
    cycle = 0.5 - 0.5 * cos(2 * pi * i / 4018)
    noise = (rand() + rand() + rand() - 1.5) * 2
    spots = 180 * cycle + noise * (8 + 30 * cycle); if (spots < 0) spots = 0
    flux = 66 + 0.9 * spots + rand() * 6
    m = 1 + int(i / 28) % 12; d = 1 + i % 28; y = (47 + int(i / 336)) % 100
    printf "%02d/%02d/%02d    %3d   %5.1f\r\n", m, d, y, int(spots), flux
  }
}' > "$data"

# gnuplot's side: running means of the same file (awk, since gnuplot has no
# moving average of its own), then both panes into one 1280 x 960 PNG.
cat > "$work/means.awk" <<'AWK'
/^!/ { next }
{ i = n++; s[i] = $2; f[i] = $3 }
END {
  N = 28
  for (i = 0; i < n; i++) {
    S += s[i]; F += f[i]
    if (i >= N) { S -= s[i - N]; F -= f[i - N] }
    k = (i < N) ? i + 1 : N
    printf "%d %s %s %.1f %.1f\n", i, s[i], f[i], S / k, F / k
  }
}
AWK
cat > "$work/chart.gp" <<GP
set terminal pngcairo size 1280,960
set output '$work/gnuplot.png'
set multiplot layout 2,1
set key off
set grid
stats '$work/series.txt' using 1 nooutput
last = STATS_max
plot '$work/series.txt' using 1:3 with lines lc rgb 'cyan', \
     '' using 1:2 with lines lc rgb 'red', \
     '' using 1:5 with lines lc rgb '#80ffff', \
     '' using 1:4 with lines lc rgb 'green'
set xrange [last - 252:last]
replot
unset multiplot
GP

run_gnuplot() {
  awk -f "$work/means.awk" "$data" > "$work/series.txt"
  gnuplot "$work/chart.gp"
}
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
