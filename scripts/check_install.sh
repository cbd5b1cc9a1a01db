#!/usr/bin/env bash
# Installs a build into a temporary prefix as a packager would and checks
# what a desktop reads from it: exactly the expected files, the desktop
# entry, the AppStream metainfo, the manual pages, the icons and the data
# file type. Then builds the Debian package and lists it.
#
#   scripts/check_install.sh [BUILD_DIR]      (default build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
id=org.heliox.hlx202w

scratch=$(mktemp -d "${TMPDIR:-/tmp}/hlx-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/usr"
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/hlx202w
  bin/hlxdata
  share/applications/$id.desktop
  share/doc/heliox/LICENSE
  share/doc/heliox/LICENSE.page-font
  share/doc/heliox/README.md
  share/doc/heliox/hlx202w_help.html
  share/heliox/sample.dat
  share/man/man1/hlx202w.1.gz
  share/man/man1/hlxdata.1.gz
  share/metainfo/$id.metainfo.xml
  share/mime/packages/$id.xml
  share/icons/hicolor/scalable/apps/$id.svg
)
sizes=(16 22 24 32 48 64 128 256)
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/$id.png"); done
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -printf '%P\n' | sort) \
  || fail "the install holds other files than expected (< expected, > installed)"
echo "check_install: ${#expected[@]} files installed, as expected"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"; fail "metainfo"; }
echo "check_install: desktop entry and metainfo valid"

for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
echo "check_install: manual pages render without warnings"

for s in "${sizes[@]}"; do
  file "$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png" | grep -q "PNG image data, $s x $s," \
    || fail "the ${s}x${s} icon is not a $s x $s PNG"
done
xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/$id.svg" || fail "the SVG icon"

# The data file type as the desktop's own file-type guess sees it: our file
# by its identification text, other .dat files as what they are.
update-mime-database "$prefix/share/mime" 2>/dev/null
if command -v gio >/dev/null; then
  printf 'date,value\n2024-01-01,1\n' >"$scratch/other.dat"
  printf '\000\001\002\003binary\377' >"$scratch/binary.dat"
  cp "$root/data/sample.dat" "$scratch/sample.dat"
  check_type() {
    local got
    got=$(XDG_DATA_HOME="$scratch/none" XDG_DATA_DIRS="$prefix/share:/usr/share" \
      gio info -a standard::content-type "$scratch/$1" 2>/dev/null | sed -n 's/.*content-type: //p')
    [ "$got" = "$2" ] || fail "$1 is taken for ${got:-nothing}, not $2"
  }
  check_type sample.dat application/x-heliox-data
  check_type other.dat text/plain
  check_type binary.dat application/octet-stream
  echo "check_install: the data file type matches our files alone"
fi

"$prefix/bin/hlxdata" info "$root/data/sample.dat" >/dev/null || fail "the installed hlxdata does not run"

# A first start as the desktop entry makes it: in a data folder of its own,
# which gets the installed sample and opens it.
grep -q '^Exec=hlx202w --data-home ' "$prefix/share/applications/$id.desktop" \
  || fail "the desktop entry does not start the plotter in its data folder"
XDG_DATA_HOME="$scratch/first" QT_QPA_PLATFORM=offscreen \
  "$prefix/bin/hlx202w" --data-home --render "$scratch/first.png" \
  || fail "a first start from the desktop entry does not open the sample"
cmp -s "$scratch/first/heliox/GRAPH.DAT" "$root/data/sample.dat" \
  || fail "a first start did not copy the sample into the data folder"
echo "check_install: a first start from the desktop entry opens the installed sample"

# The package of the same files.
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls -t "$build"/*.deb | head -n 1)
echo "check_install: $(basename "$deb"):"
dpkg-deb --field "$deb" Package Version Architecture Depends | sed 's/^/  /'
diff <(printf '%s\n' "${expected[@]}" | sed 's|^|usr/|' | sort) \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) \
  || fail "the package holds other files than the install (< install, > package)"
dpkg-deb --contents "$deb" | awk '{print "  " $6}' | grep -v '/$'
