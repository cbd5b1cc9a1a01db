#!/usr/bin/env bash
# Installs a build into a temporary prefix as a packager would and checks
# what a desktop reads from it: exactly the expected files, the desktop
# entry, the AppStream metainfo and the catalogue a software centre makes
# of it, the manual pages, the icons, the data file type as GLib and Qt see
# it, and the shell completion. Then builds the Debian package, lists it
# and holds it to lintian.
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
# The one version number, as the build took it from the top CMakeLists.txt.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

cmake --install "$build" --prefix "$prefix" >/dev/null

expected=(
  bin/hlx202w
  bin/hlxdata
  share/applications/$id.desktop
  share/bash-completion/completions/hlx202w
  share/bash-completion/completions/hlxdata
  share/doc/heliox/README.md
  share/doc/heliox/changelog.gz
  share/doc/heliox/copyright
  share/doc/heliox/hlx202w_help.html
  share/heliox/sample.dat
  share/doc-base/heliox
  share/fish/vendor_completions.d/hlx202w.fish
  share/fish/vendor_completions.d/hlxdata.fish
  share/lintian/overrides/heliox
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

# Not a hint either: each is a reason for a software centre to rank the
# program lower or leave it out.
hints=$(desktop-file-validate "$prefix/share/applications/$id.desktop" 2>&1) && [ -z "$hints" ] \
  || fail "desktop entry: $hints"
hints=$(appstreamcli validate --pedantic --no-net --no-color "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) \
  && [[ $hints == *"Validation was successful." ]] || fail "metainfo: $hints"
# The catalogue a software centre reads, composed as a distribution does
# (the screenshot, on the homepage, is not downloaded).
hints=$(appstreamcli compose --no-net --no-color --print-report=full --prefix=/usr \
  --result-root="$scratch/catalogue" --origin=heliox "$scratch" 2>&1) || fail "appstreamcli compose: $hints"
[[ $hints != *"generated hints"* ]] || fail "appstreamcli compose: $hints"
catalogue=$(zcat "$scratch"/catalogue/usr/share/swcatalog/xml/heliox.xml.gz)
for part in "<id>$id</id>" '<screenshot type="default">' '<content_rating type="oars-1.1"' \
    '<url type="homepage">' '<developer_name>' "<release type=\"stable\" version=\"$version\""; do
  [[ $catalogue == *"$part"* ]] || fail "the composed catalogue lacks $part"
done
file "$build/desktop/screenshots/sample-chart.png" | grep -q "PNG image data, 1280 x 720," \
  || fail "the build made no 1280x720 screenshot"
# The screenshot as compose takes it when it may download: served from
# 127.0.0.1 in place of the homepage, it must yield the thumbnails. The two
# hints about plain http:// are the local server's own.
mkdir -p "$scratch/site/screenshots" "$scratch/local/usr"
cp "$build/desktop/screenshots/sample-chart.png" "$scratch/site/screenshots/"
echo '<html></html>' >"$scratch/site/index.html"
cp -a "$prefix/share" "$scratch/local/usr/"
python3 -m http.server --bind 127.0.0.1 --directory "$scratch/site" 0 >"$scratch/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do grep -q 'port [0-9]' "$scratch/server.log" && break; sleep 0.1; done
site="http://127.0.0.1:$(grep -o 'port [0-9]*' "$scratch/server.log" | cut -d' ' -f2)/"
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$prefix/share/metainfo/$id.metainfo.xml")
sed -i "s|$homepage|$site|g" "$scratch/local/usr/share/metainfo/$id.metainfo.xml"
hints=$(appstreamcli compose --no-color --print-report=full --prefix=/usr --result-root="$scratch/local-catalogue" \
  --media-dir="$scratch/media" --media-baseurl="${site}media" --origin=heliox "$scratch/local" 2>&1) \
  || fail "appstreamcli compose with the screenshot: $hints"
kill "$server"
others=$(grep -E '^ *[EWI]: ' <<<"$hints" | grep -v -E 'asv-url-not-secure|asv-screenshot-media-url-not-secure' || true)
[ -z "$others" ] || fail "appstreamcli compose with the screenshot: $hints"
zcat "$scratch/local-catalogue/usr/share/swcatalog/xml/heliox.xml.gz" | grep -q '<image type="thumbnail" width="624" height="351">' \
  || fail "appstreamcli compose made no thumbnails of the screenshot"
echo "check_install: desktop entry, metainfo and its catalogue without hints"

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

# The data file type as GLib and Qt see it: our file by its identification
# text, other .dat files as what they are. Qt's side is a program of a few
# lines, built here since a packager's build has no tests.
c++ -std=c++20 -fPIC -o "$scratch/mime_type_of" "$root/tests/desktop/mime_type_of.cpp" \
  $(pkg-config --cflags --libs Qt6Core) || fail "cannot build tests/desktop/mime_type_of.cpp"
"$root/tests/desktop/check_file_type.sh" "$prefix/share/mime/packages/$id.xml" "$scratch/mime_type_of" \
  "$root/data/sample.dat" || fail "the data file type"
command -v gio >/dev/null || fail "no gio (libglib2.0-bin) to check the file type with"

"$root/tests/desktop/check_completion.sh" "$prefix/share/bash-completion/completions" \
  "$prefix/share/fish/vendor_completions.d" \
  || fail "the installed shell completion"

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
dpkg-deb --field "$deb" Package Version Architecture Maintainer Depends | sed 's/^/  /'
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/heliox/changelog.gz | zcat | head -n 1 \
  | grep -q "^heliox ($version) " || fail "the changelog's first entry is not version $version"
diff <(printf '%s\n' "${expected[@]}" | sed 's|^|usr/|' | sort) \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) \
  || fail "the package holds other files than the install (< install, > package)"
dpkg-deb --contents "$deb" | awk '{print "  " $6}' | grep -v '/$'

# Debian's policy checks: no error, warning or informational tag stands
# (cmake/debian/lintian-overrides gives the reason for each one overridden).
command -v lintian >/dev/null || fail "no lintian (scripts/setup.sh --ci installs it)"
status=0
report=$(lintian --pedantic --display-info --fail-on error,warning,info "$deb" 2>&1) || status=$?
report=$(printf '%s\n' "$report" | grep -v 'running with root privileges' || true)
[ -z "$report" ] || printf '%s\n' "$report" | sed 's/^/  /'
[ "$status" -eq 0 ] || fail "lintian: the tags above stand against $(basename "$deb")"
echo "check_install: lintian --pedantic: no error, warning or informational tag"
