#!/usr/bin/env bash
# Builds everything and runs every test; then the checks a packager and a
# fuzzer would make: GCC Release and clang 14 builds with their tests, the
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz
# targets, the install and the Debian package (scripts/ci_checks.sh).
#   scripts/test.sh [--quick]   --quick: the build and the suite only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
case ${1:-} in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 2 ;;
esac
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"
[ "$quick" = 1 ] && exit 0
"$root/scripts/setup.sh" --ci
"$root/scripts/ci_checks.sh"
