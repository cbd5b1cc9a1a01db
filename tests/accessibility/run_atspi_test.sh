#!/usr/bin/env bash
# The AT-SPI check of the plotter's window (atspi_tree.py) in a session bus,
# accessibility bus and X server of its own. Skipped (exit 77) where one of
# them is missing: Debian's at-spi2-core, python3-pyatspi, dbus and xvfb.
#
# Usage: run_atspi_test.sh path/to/hlx202w DATAFILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$2

skip() { echo "skipped: $1"; exit 77; }
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (dbus)"
command -v xvfb-run >/dev/null || skip "no xvfb-run (xvfb)"
launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  if [[ -x $candidate ]]; then launcher=$candidate; break; fi
done
[[ -n $launcher ]] || skip "no at-spi-bus-launcher (at-spi2-core)"
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "no pyatspi (python3-pyatspi)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$data" "$work/chart.dat"
# A settings file, so that no first-run notice stands in front of the window.
printf '%s\r\n' '[SOLAR_DATA]' 'Version=HLX Version 2.01 Configuration File' > "$work/heliox.ini"

export HLX_ATSPI_LAUNCHER=$launcher HLX_ATSPI_PYTHON=$python
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$HLX_ATSPI_LAUNCHER" --launch-immediately &
  launcher=$!
  trap "kill $launcher 2>/dev/null" EXIT
  "$HLX_ATSPI_PYTHON" "$0" "$1" "$2"
' "$here/atspi_tree.py" "$program" "$work/chart.dat"
