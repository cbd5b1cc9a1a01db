# Shared by the whole-process scripts that run hlxdata on the published
# sources (update_vs_copy.sh, races.sh, kills.sh); sourced, not run, with
# the script's arguments: [HLXDATA] [RUNS] [SOURCES_DIR], RUNS defaulting
# to default_runs. Sets here, hlxdata, runs, sunspots, flux, sample (the
# bundled data/sample.dat) and work (a folder removed at the end), and
# exits 2 when the program or a source is missing.
here=$(cd "$(dirname "$0")/../.." && pwd)
hlxdata=${1:-$here/build/plotter/hlxdata/hlxdata}
runs=${2:-$default_runs}
sources=${3:-$here/../shared/data}
sunspots=$sources/SN_d_tot_V2.0.csv
flux=$sources/fluxtable.txt
for f in "$hlxdata" "$sunspots" "$flux"; do
    [[ -e $f ]] || { echo "not found: $f" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sample=$here/data/sample.dat
