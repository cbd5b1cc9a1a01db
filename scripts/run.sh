#!/usr/bin/env bash
# Builds the programs and runs the main job on the bundled sample data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >/dev/null
exec "$root/build/plotter/hlxdata/hlxdata" info "$root/data/sample.dat"
