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
hlx=${1:-}
runs=${2:-5}
if [[ -z "$hlx" ]]; then
  for candidate in "$root"/build/plotter/app/hlx202w "$root"/build-*/plotter/app/hlx202w; do
    if [[ -x "$candidate" ]]; then hlx=$candidate; break; fi
  done
fi
if [[ -z "$hlx" || ! -x "$hlx" ]]; then
  echo "hlx202w not found; pass its path as the first argument" >&2
  exit 2
fi
hlx=$(cd "$(dirname "$hlx")" && pwd)/$(basename "$hlx")  # it runs in another folder
have_gnuplot=1
if ! command -v gnuplot >/dev/null || ! gnuplot -e 'set terminal pdfcairo' >/dev/null 2>&1; then
  have_gnuplot=0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/GRAPH.DAT"

# 30,000 days of real-looking values: an eleven-year cycle with noise.
awk 'BEGIN {
  srand(20240501)
  print "! HELIOX Solar Data Plot Version 2 Data File"
  print "! generated for the print timing"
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

# The plotter prints all four series in both panes, the means over 28 days.
printf '%s\r\n' '[SOLAR_DATA]' 'Version=HLX Version 2.01 Configuration File' 'AvgInt=28' \
  POverall{Spots,Flux,Avflux,Avspots}ON=1 PCloseup{Spots,Flux,Avflux,Avspots}ON=1 > "$work/heliox.ini"

# gnuplot's side: running means of the same file (awk, since gnuplot has no
# moving average of its own), then both panes on one Letter page.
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
cat > "$work/page.gp" <<GP
set terminal pdfcairo size 8.5in,11in
set output '$work/gnuplot.pdf'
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
  gnuplot "$work/page.gp"
}
run_hlx() {
  (cd "$work" && SOURCE_DATE_EPOCH=0 QT_QPA_PLATFORM=offscreen "$hlx" --print "$work/hlx.pdf" "$data")
}

# Seconds for one run of a command, the mean over $runs runs after a warm-up.
time_it() {
  "$@" >/dev/null 2>&1
  local start end
  start=$(date +%s.%N)
  for ((r = 0; r < runs; r++)); do "$@" >/dev/null 2>&1; done
  end=$(date +%s.%N)
  echo "$start $end $runs" | awk '{ printf "%.4f", ($2 - $1) / $3 }'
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
