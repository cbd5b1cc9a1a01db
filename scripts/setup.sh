#!/usr/bin/env bash
# Installs what the build, the tests and the GUI need from Debian's packages,
# but only what is missing, so a second run costs nothing. With --ci also
# what scripts/ci_checks.sh needs: clang 14 with its sanitizer and libFuzzer
# runtimes, and the tools that check an install and build the package. GLib's
# gio is in the first list: the file type's test asks it as it asks Qt.
set -euo pipefail
ci=0
case ${1:-} in
  --ci) ci=1 ;;
  "") ;;
  *) echo "usage: scripts/setup.sh [--ci]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev fonts-dejavu-core
  libeigen3-dev zlib1g-dev
  mscompress desktop-file-utils shared-mime-info xdg-utils
  gnuplot-nox python3-matplotlib xvfb xauth locales e2fsprogs python3
  poppler-utils libcurl4-openssl-dev ca-certificates
  libglib2.0-bin
  at-spi2-core python3-pyatspi dbus
)
if [ "$ci" = 1 ]; then
  packages+=(
    clang-14 libclang-rt-14-dev
    appstream appstream-compose man-db file libxml2-utils dpkg-dev lintian fish
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The number-format tests run under a German locale; make sure one exists.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
  else
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi
