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

# Writes to $2, with the python $1, the export timings' data file of
# 30,000 consecutive days from 01/01/50 (to 02/20/32): an eleven-year cycle
# with noise, and a few flare days in the flux.
write_export_data() {
  "$1" - "$2" <<'PY'
import datetime, math, random, sys
random.seed(20240501)
day = datetime.date(1950, 1, 1)
with open(sys.argv[1], "w", newline="") as out:
    out.write("! HELIOX Solar Data Plot Version 2 Data File\r\n! generated for the export timing\r\n")
    for i in range(30000):
        cycle = 0.5 - 0.5 * math.cos(2 * math.pi * i / 4018)
        noise = (random.random() + random.random() + random.random() - 1.5) * 2
        spots = max(0, int(180 * cycle + noise * (8 + 30 * cycle)))
        flux = 66 + 0.9 * spots + random.random() * 6 + (400 if random.random() < 0.001 else 0)
        out.write("%8s    %3d   %5.1f\r\n" % (day.strftime("%m/%d/%y"), spots, flux))
        day += datetime.timedelta(days=1)
PY
}

# Writes to $1 matplotlib's side of the export timings: the same chart as
# --export draws (python3 chart.py DATAFILE OUT).
write_matplotlib_chart() {
  cat > "$1" <<'PY'
import sys, datetime
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import matplotlib.dates as mdates
import numpy as np

source, out = sys.argv[1], sys.argv[2]
dates, spots, flux = [], [], []
for line in open(source, encoding="latin-1"):
    if line.startswith("!"):
        continue
    d, s, f = line.split()
    m, dd, y = (int(x) for x in d.split("/"))
    dates.append(datetime.date(1900 + y if y >= 50 else 2000 + y, m, dd))
    spots.append(int(s))
    flux.append(float(f))
days = np.array([d.toordinal() for d in dates])
spots = np.array(spots, dtype=float)
flux = np.array(flux)

# Running means of 28 records, lag 13, cumulative at both ends.
N, L = 28, 13
def running(v):
    n = len(v)
    out = np.empty(n)
    c = np.cumsum(np.insert(np.trunc(v), 0, 0))
    for i in range(n):
        a, b = i - L, i - L + N
        if a >= 0 and b <= n - 1:
            out[i] = (c[b] - c[a]) / N
        elif a < 0:
            out[i] = c[i + 1] / (i + 1)
        else:
            out[i] = (c[n] - c[i]) / (n - i)
    return np.trunc(out)
spots_mean, flux_mean = running(spots), running(flux)

# Monthly means and the tapered 13-month smoothing.
months = np.array([d.year * 12 + d.month - 1 for d in dates])
first = months.min()
count = months.max() - first + 1
sums = np.bincount(months - first, weights=spots, minlength=count)
n = np.bincount(months - first, minlength=count)
monthly = np.where(n > 0, sums / np.maximum(n, 1), np.nan)
weights = np.array([0.5] + [1.0] * 11 + [0.5]) / 12
smoothed = np.convolve(monthly, weights, mode="same")
smoothed[:6] = np.nan
smoothed[-6:] = np.nan
mid = [datetime.date((first + k) // 12, (first + k) % 12 + 1, 15) for k in range(count)]

# The centred 81-day flux mean over the days present.
c = np.cumsum(np.insert(flux, 0, 0))
lo = np.searchsorted(days, days - 40)
hi = np.searchsorted(days, days + 40, side="right")
flux81 = (c[hi] - c[lo]) / (hi - lo)
flux81[(days - 40 < days[0]) | (days + 40 > days[-1])] = np.nan

fig, left = plt.subplots(figsize=(16, 9), dpi=100)
right = left.twinx()
l1, = left.plot(dates, spots, color="#a3cbe8", lw=1, label="Sunspot number, daily")
l2, = right.plot(dates, flux, color="#f9c896", lw=1, label="Solar flux, daily")
l3, = left.plot(dates, spots_mean, color="#0072b2", lw=2, label="Sunspot number, 28-day running mean")
l4, = right.plot(dates, flux_mean, color="#d55e00", lw=2, label="Solar flux, 28-day running mean")
l5, = left.plot(mid, smoothed, color="#002d5f", lw=3, label="Sunspot number, 13-month smoothed")
l6, = right.plot(dates, flux81, color="#7d2d00", lw=3, label="Solar flux, 81-day mean")
left.set_ylabel("Sunspot number")
right.set_ylabel("Solar flux (sfu)")
right.set_ylim(top=np.percentile(flux, 99.5))
left.xaxis.set_major_locator(mdates.YearLocator(5))
left.xaxis.set_major_formatter(mdates.DateFormatter("%Y"))
left.grid(True, color="#dedede")
left.set_title("%s, %s to %s" % ("GRAPH.DAT", dates[0], dates[-1]))
fig.legend(handles=[l1, l2, l3, l4, l5, l6], loc="lower center", ncol=4, frameon=False)
fig.text(0.01, 0.005, "Sources: sunspot number WDC-SILSO, Royal Observatory of Belgium, Brussels; "
         "10.7 cm solar flux Dominion Radio Astrophysical Observatory, National Research Council Canada.")
fig.subplots_adjust(bottom=0.14)
fig.savefig(out)
PY
}

# Sets python to a python3 with matplotlib and numpy, empty when there is
# none. Debian's matplotlib belongs to the system's python3, which need not
# be the first python3 on the path.
find_matplotlib_python() {
  python=
  for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
    if [[ -n "$candidate" && -x "$candidate" ]] && "$candidate" -c 'import matplotlib, numpy' 2>/dev/null; then
      python=$candidate; break
    fi
  done
}
