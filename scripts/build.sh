#!/usr/bin/env bash
# Configures and builds everything into build/ (installing what is missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# HLX_WERROR=ON in the environment (CI sets it) makes warnings errors.
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${HLX_WERROR:+-DHLX_WERROR=$HLX_WERROR} >/dev/null
cmake --build "$root/build" -j "$(nproc)"
