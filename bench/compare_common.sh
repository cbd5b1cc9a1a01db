# Shared by the whole-process comparisons (bench/*/compare_*.sh); sourced,
# not run. Expects `root` (the source tree) and `runs` to be set, and `work`
# and `data` for the gnuplot side.

# Sets hlx to the absolute path of the program: $1 when given, else the
# first one built under the tree. Exits 2 when there is none, since the
# timings go on in another folder.
find_hlx202w() {
  hlx=${1:-}
  if [[ -z "$hlx" ]]; then
    for candidate in "$root"/build/plotter/app/hlx202w "$root"/build-*/plotter/app/hlx202w; do
      if [[ -x "$candidate" ]]; then hlx=$candidate; break; fi
    done
  fi
  if [[ -z "$hlx" || ! -x "$hlx" ]]; then
    echo "hlx202w not found; pass its path as the first argument" >&2
    exit 2
  fi
  hlx=$(cd "$(dirname "$hlx")" && pwd)/$(basename "$hlx")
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

# Writes to $1 a data file of 30,000 days of real-looking values, an
# eleven-year cycle with noise; $2 names the timing in its comment line.
write_cycle_data() {
  awk -v purpose="$2" 'BEGIN {
    srand(20240501)
    print "! HELIOX Solar Data Plot Version 2 Data File"
    print "! generated for the " purpose " timing"
    pi = atan2(0, -1)
    for (i = 0; i < 30000; i++) {
      cycle = 0.5 - 0.5 * cos(2 * pi * i / 4018)
      noise = (rand() + rand() + rand() - 1.5) * 2
      spots = 180 * cycle + noise * (8 + 30 * cycle); if (spots < 0) spots = 0
      flux = 66 + 0.9 * spots + rand() * 6
      m = 1 + int(i / 28) % 12; d = 1 + i % 28; y = (47 + int(i / 336)) % 100
      printf "%02d/%02d/%02d    %3d   %5.1f\r\n", m, d, y, int(spots), flux
    }
  }' > "$1"
}

# gnuplot's side of a comparison, written into $work: the series of $data
# with their 28-day running means (by awk, since gnuplot has no moving
# average of its own; per record its index, spots, flux, mean spots and mean
# flux), then both panes (the whole file; the last 252 days) drawn by the
# terminal $1 into the file $2. run_gnuplot then does both steps.
write_gnuplot_side() {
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
set terminal $1
set output '$2'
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
}

run_gnuplot() {
  awk -f "$work/means.awk" "$data" > "$work/series.txt"
  gnuplot "$work/chart.gp"
}
