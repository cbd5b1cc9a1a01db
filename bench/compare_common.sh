# Shared by the whole-process comparisons (bench/*/compare_*.sh); sourced,
# not run. Expects `root` (the source tree) and `runs` to be set.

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
