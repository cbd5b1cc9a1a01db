#!/usr/bin/env bash
# Builds the programs and starts the plotter on the bundled sample data, in a
# working folder of the user's where it keeps its settings file (heliox.ini).
# Without a display the chart is drawn into a PNG in that folder instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >/dev/null

data_home=${XDG_DATA_HOME:-}
case "$data_home" in
  /*) ;;
  *) data_home="$HOME/.local/share" ;;
esac
work="$data_home/heliox"
mkdir -p "$work"
[ -e "$work/sample.dat" ] || cp "$root/data/sample.dat" "$work/sample.dat"
cd "$work"

program="$root/build/plotter/app/hlx202w"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are empty): drawing the chart instead."
  "$program" --render "$work/sample.png" sample.dat
  echo "The chart is in $work/sample.png"
  exit 0
fi
exec "$program" sample.dat
