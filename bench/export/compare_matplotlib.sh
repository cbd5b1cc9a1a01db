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

# Debian's matplotlib belongs to the system's python3, which need not be
# the first python3 on the path.
python=
for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
  if [[ -n "$candidate" && -x "$candidate" ]] && "$candidate" -c 'import matplotlib, numpy' 2>/dev/null; then
    python=$candidate; break
  fi
done
if [[ -z "$python" ]]; then
  echo "skipped: no python3 with matplotlib (Debian: python3-matplotlib)"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/GRAPH.DAT"

# 30,000 consecutive days from 01/01/50 (to 02/20/32): an eleven-year cycle
# with noise, and a few flare days in the flux.
"$python" - "$data" <<'PY'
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

cat > "$work/chart.py" <<'PY'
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
