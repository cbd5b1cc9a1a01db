#!/usr/bin/env bash
# Registers a shared-mime-info definition in a folder of its own and checks
# what GLib (gio info) and Qt (mime_type_of) take four .dat files for: the
# sample data file ours; a CSV, a version-1 file (records without the
# identification line) and a binary file not ours. Checks too that the
# definition declares our type alone, so that it changes no other.
#
#   check_file_type.sh MIME_XML MIME_TYPE_OF SAMPLE_DAT
# Exit status 77 (skipped) without update-mime-database.
set -euo pipefail
xml=$1 qt_probe=$2 sample=$3
ours=application/x-heliox-data
fail() { echo "check_file_type: $*" >&2; exit 1; }
command -v update-mime-database >/dev/null || { echo "check_file_type: no update-mime-database" >&2; exit 77; }

types=$(grep -o '<mime-type [^>]*>' "$xml" || true)
[ "$types" = "<mime-type type=\"$ours\">" ] || fail "$xml declares other types than $ours:"$'\n'"$types"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/hlx-mime.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/share/mime/packages" "$scratch/files"
cp "$xml" "$scratch/share/mime/packages/"
update-mime-database "$scratch/share/mime" >/dev/null 2>&1 || fail "update-mime-database refuses $xml"

cp "$sample" "$scratch/files/sample.dat"
printf 'date,spots,flux\r\n2004-10-28,132,133.3\r\n' >"$scratch/files/table.dat"
printf '10/28/04    132   133.3\r\n10/29/04    169   139.4\r\n' >"$scratch/files/version1.dat"
printf '\000\001\002\003binary\377' >"$scratch/files/binary.dat"
expected=(
  "sample.dat $ours"
  "table.dat text/plain"
  "version1.dat text/plain"
  "binary.dat application/octet-stream"
)

# Only the scratch folder and the system's own types.
export XDG_DATA_HOME="$scratch/none" XDG_DATA_DIRS="$scratch/share:/usr/share"
failures=0
check() {
  local library=$1 file=$2 want=$3 got=$4
  if [ "$got" != "$want" ]; then
    echo "check_file_type: $library takes $file for ${got:-nothing}, not $want" >&2
    failures=$((failures + 1))
  fi
}
for line in "${expected[@]}"; do
  read -r file want <<<"$line"
  got=$("$qt_probe" "$scratch/files/$file" | sed 's/.* //')
  check Qt "$file" "$want" "$got"
  if command -v gio >/dev/null; then
    got=$(gio info -a standard::content-type "$scratch/files/$file" | sed -n 's/.*content-type: //p')
    check GLib "$file" "$want" "$got"
  fi
done
[ "$failures" -eq 0 ] || exit 1
command -v gio >/dev/null || echo "check_file_type: no gio (libglib2.0-bin): Qt alone checked"
echo "check_file_type: ${#expected[@]} files typed as expected"
