#!/bin/sh
# Makes the installation folder of the HELIOX Solar Data Plot Utility: the
# install program with its script (install.INF), read-me (install.TXT) and
# background picture (install.BMP), and the parts' files, the large ones
# compressed with mscompress. Run it after building.
#
#   dist/make_distribution.sh [--build DIR] [--out DIR] [--installer FILE]
#       [--plotter FILE] [--help-file FILE] [--data FILE] [--no-strip]
#
# --build is the build folder (default: build beside this folder's parent);
# --out is the folder to make (default: BUILD/dist). It is emptied first, but
# only when it is new, empty or made by this script before (it holds the
# marker file .heliox-distribution); a folder that holds this script or the
# source tree is refused, as is any other folder with files in it. The other
# options name the files to ship instead of the built and bundled ones. The
# two programs are shipped without their debugging symbols unless --no-strip
# is given (or strip is missing).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build="$root/build"
out=""
installer=""
plotter=""
help_file="$root/plotter/res/help/hlx202w_help.html"
data_file="$root/data/sample.dat"
strip_programs=yes

usage() {
    echo "usage:" >&2
    sed -n '7,8p' "$0" | sed 's/^# *//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
        --build) [ $# -ge 2 ] || usage; build=$2; shift 2 ;;
        --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
        --installer) [ $# -ge 2 ] || usage; installer=$2; shift 2 ;;
        --plotter) [ $# -ge 2 ] || usage; plotter=$2; shift 2 ;;
        --help-file) [ $# -ge 2 ] || usage; help_file=$2; shift 2 ;;
        --data) [ $# -ge 2 ] || usage; data_file=$2; shift 2 ;;
        --no-strip) strip_programs=no; shift ;;
        *) usage ;;
    esac
done
out=${out:-$build/dist}
installer=${installer:-$build/install/app/install_program}
plotter=${plotter:-$build/plotter/app/hlx202w}

fail() {
    echo "make_distribution: $*" >&2
    exit 1
}

# The folder to make is emptied below: make sure that nothing but an earlier
# distribution can be lost that way.
marker=.heliox-distribution
if [ -e "$out" ] || [ -L "$out" ]; then
    [ -d "$out" ] || fail "--out $out is not a folder"
    out_real=$(cd "$out" && pwd -P)
    for kept in "$here" "$root"; do
        kept_real=$(cd "$kept" && pwd -P)
        case "$kept_real/" in
            "${out_real%/}/"*) fail "refusing --out $out: it holds $kept_real" ;;
        esac
    done
    if [ ! -f "$out/$marker" ] && [ -n "$(ls -A "$out")" ]; then
        fail "refusing to empty --out $out: it has files and was not made by this script (no $marker in it)"
    fi
fi

for file in "$installer" "$plotter" "$help_file" "$data_file"; do
    [ -f "$file" ] || fail "missing $file (build first, or name it with an option)"
done
command -v mscompress >/dev/null 2>&1 || fail "mscompress is not installed"
command -v python3 >/dev/null 2>&1 || fail "python3 is needed to draw the pictures"
command -v strip >/dev/null 2>&1 || strip_programs=no

size_of() { wc -c < "$1" | tr -d ' '; }

# Plain text with CR LF line ends, as the script and read-me are kept.
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }

rm -rf "$out"
mkdir -p "$out"
echo "made by make_distribution.sh; emptied when it runs again" > "$out/$marker"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT

# A program as shipped: a copy, stripped unless asked not to.
ship_program() {  # SOURCE TARGET
    if [ "$strip_programs" = yes ]; then
        strip -o "$2" "$1"
    else
        cp "$1" "$2"
    fi
    chmod 755 "$2"
}
ship_program "$installer" "$out/install"
ship_program "$plotter" "$staging/hlx202w.shipped"
plotter="$staging/hlx202w.shipped"

# Each compressed file is made from a copy under its installed name, so that
# the compressed name is that name with a trailing underscore.
compress() {  # SOURCE INSTALLED_NAME MODE
    cp "$1" "$staging/$2"
    mscompress "$staging/$2" >/dev/null
    mv "$staging/$2_" "$out/$2_"
    chmod "$3" "$out/$2_"
}
# mscompress drops the executable bit; the installed copy takes its bits
# from the compressed file, so it is set again here.
compress "$plotter" hlx202w 755
compress "$help_file" hlx202w_help.html 644
compress "$data_file" sample.dat 644

python3 "$here/make_images.py" "$out/install.BMP" "$out/hlx202w.png"
# The plotter's own icon serves in the menu when it is there.
if [ -f "$root/plotter/res/hlx202w_icon.png" ]; then
    cp "$root/plotter/res/hlx202w_icon.png" "$out/hlx202w.png"
fi

crlf "$here/install.INF.in" |
    sed -e "s/@PROGRAM_SIZE@/$(size_of "$plotter")/" \
        -e "s/@ICON_SIZE@/$(size_of "$out/hlx202w.png")/" \
        -e "s/@HELP_SIZE@/$(size_of "$help_file")/" \
        -e "s/@DATA_SIZE@/$(size_of "$data_file")/" > "$out/install.INF"
crlf "$here/install.TXT" > "$out/install.TXT"

echo "distribution made in $out"
