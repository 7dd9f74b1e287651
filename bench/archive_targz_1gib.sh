#!/usr/bin/env bash
# Times the archive walk over a 1 GiB worksheet inside a tar.gz, its names
# read through the record reader, against `gzip -dc ARCHIVE > /dev/null`,
# side by side, and prints the CPU time of each (user + system, the median
# of five runs taken in turn), their ratio (target: at most 1.3) and the
# walk's peak memory over that archive and over one of a 1 MiB worksheet:
# flat; and the same for the command line, `wksnames -z -j 1`.
#
# The worksheet is bench/make_cells_worksheet's, of NUMBER cells; the walk
# is timed with bench/walk_archive, its bound on a member raised past the
# worksheet's size.
#
# usage: bench/archive_targz_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))

cmake --build "$build" --target walk_archive make_cells_worksheet wksnames >/dev/null 2>&1 ||
  cmake --build "$build" --target walk_archive make_cells_worksheet wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_cells_worksheet" "$work/BIG.WKS" "$size"
"$build/bench/make_cells_worksheet" "$work/SMALL.WKS" $((1024 * 1024))
(cd "$work" && tar -czf big.tar.gz BIG.WKS && tar -czf small.tar.gz SMALL.WKS)
worksheet_size=$(stat -c %s "$work/BIG.WKS")
rm "$work/BIG.WKS" "$work/SMALL.WKS"
archive="$work/big.tar.gz"
echo "archive: a worksheet of $worksheet_size bytes of NUMBER cells, $(stat -c %s "$archive") bytes of tar.gz"
cat "$archive" >/dev/null  # into the page cache

# shellcheck source=bench/measure.bash
source "$root/bench/measure.bash"

walk=("$build/bench/walk_archive" --max-member-bytes $((4 * size)))
: >"$work/gzip.cpu"
: >"$work/walk.cpu"
: >"$work/program.cpu"
program=("$build/wksnames" -z -j 1 --no-progress -f json --max-member-size=$((4 * size)))
for _ in 1 2 3 4 5; do
  read -r cpu gzip_peak < <(measure /dev/null gzip -dc "$archive")
  echo "$cpu" >>"$work/gzip.cpu"
  read -r cpu walk_peak < <(measure "$work/out" "${walk[@]}" "$archive")
  echo "$cpu" >>"$work/walk.cpu"
  if ! grep -q "^members 1, worksheets read to the end 1, names 0, problems 0" "$work/out"; then
    echo "the walk did not read the worksheet to its end: $(cat "$work/out")" >&2
    exit 1
  fi
  read -r cpu program_peak < <(measure "$work/program.json" "${program[@]}" "$archive")
  echo "$cpu" >>"$work/program.cpu"
  grep -q '"outcome":"ok"' "$work/program.json" || { echo "the command line: $(cat "$work/program.json")" >&2; exit 1; }
done
program_cpu=$(median <"$work/program.cpu")
gzip_cpu=$(median <"$work/gzip.cpu")
walk_cpu=$(median <"$work/walk.cpu")
read -r _ small_peak < <(measure /dev/null "${walk[@]}" "$work/small.tar.gz")

printf '%-30s %10s %12s\n' "" "CPU s" "peak KiB"
printf '%-30s %10s %12s\n' "gzip -dc ARCHIVE > /dev/null" "$gzip_cpu" "$gzip_peak"
printf '%-30s %10s %12s\n' "walk, 1 GiB worksheet" "$walk_cpu" "$walk_peak"
printf '%-30s %10s %12s\n' "walk, 1 MiB worksheet" "" "$small_peak"
printf '%-30s %10s %12s\n' "wksnames -z -j 1, 1 GiB" "$program_cpu" "$program_peak"
awk -v a="$walk_cpu" -v p="$program_cpu" -v b="$gzip_cpu" 'BEGIN {
  if (b < 0.01) b = 0.01
  printf "ratio walk / gzip: %.2f; wksnames -z / gzip: %.2f (target <= 1.3)\n", a / b, p / b
}'
