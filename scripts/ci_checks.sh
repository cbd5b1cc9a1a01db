#!/usr/bin/env bash
# The checks CI runs after the test command: the build with GCC in Release
# and with clang 14, warnings as errors; a packager's build (no tests, no
# benchmarks, neither GoogleTest nor Google Benchmark looked for), its
# install, desktop files and Debian package; the whole test suite under
# AddressSanitizer and UndefinedBehaviorSanitizer; and every fuzz target for
# a fixed time. Each build has a folder of its own beside build/.
#
#   scripts/ci_checks.sh [STAGE...]   stages: release package clang sanitize fuzz
#                                     (default all, in that order)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(release package clang sanitize fuzz)
export QT_QPA_PLATFORM=offscreen

configure_and_build() {
  local dir=$1
  shift
  cmake -S "$root" -B "$root/$dir" -G Ninja -DHLX_WERROR=ON "$@" >/dev/null
  cmake --build "$root/$dir" -j "$jobs"
}

run_tests() {
  local log="$root/$1/ci-tests.log"
  if ! ctest --test-dir "$root/$1" --output-on-failure -j "$jobs" >"$log" 2>&1; then
    cat "$log"
    return 1
  fi
  grep -E "tests passed|Total Test time" "$log"
}

step() { echo "== ci: $* ($(date -u +%H:%M:%S))"; }

for stage in "${stages[@]}"; do
  case $stage in
    release)
      step "GCC Release build and tests"
      configure_and_build build-release -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++
      run_tests build-release
      ;;
    package)
      step "packager's build, install and Debian package"
      configure_and_build build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
        -DBUILD_TESTING=OFF -DHLX_BUILD_BENCHMARKS=OFF \
        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
      "$root/scripts/check_install.sh" "$root/build-package"
      ;;
    clang)
      step "clang 14 Release build and tests"
      configure_and_build build-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14
      run_tests build-clang
      ;;
    sanitize | fuzz)
      # One clang build serves both: every library carries the sanitizers
      # and the fuzzer's coverage, the tests and the fuzz targets link them.
      [ "$stage" = fuzz ] && [ -d "$root/build-sanitize" ] ||
        step "clang 14 build with AddressSanitizer, UndefinedBehaviorSanitizer and fuzz targets"
      configure_and_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++-14 -DHLX_SANITIZERS=address,undefined -DHLX_FUZZ=ON \
        -DHLX_BUILD_BENCHMARKS=OFF
      if [ "$stage" = sanitize ]; then
        step "the test suite under the sanitizers"
        ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
          run_tests build-sanitize
      else
        step "fuzz targets, 30 s each"
        "$root/scripts/fuzz.sh" "$root/build-sanitize" 30
      fi
      ;;
    *)
      echo "ci_checks: unknown stage $stage" >&2
      exit 2
      ;;
  esac
done
step "done"
