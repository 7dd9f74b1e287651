#!/usr/bin/env bash
# Times the record reader's walk of a 1 GiB worksheet of small cell records
# against `cat FILE > /dev/null`, both from the page cache, side by side,
# and prints the CPU time of each (user + system, the median of five runs
# taken in turn), their ratio (the walk should cost at most twice cat) and
# the peak memory of the walk over that file and over a 1 MiB one: flat.
#
# The walk is timed with bench/walk_file: an input file, a byte source and
# ReadRecordChain, as the batch reader runs them for each file.
#
# usage: bench/walk_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))

cmake --build "$build" --target walk_file make_cells_worksheet >/dev/null 2>&1 ||
  cmake --build "$build" --target walk_file make_cells_worksheet

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.WKS"
small="$work/SMALL.WKS"
"$build/bench/make_cells_worksheet" "$file" "$size"
"$build/bench/make_cells_worksheet" "$small" $((1024 * 1024))
echo "worksheet: $(stat -c %s "$file") bytes of NUMBER cells"

cat "$file" >/dev/null  # into the page cache
cat "$file" >/dev/null

# shellcheck source=bench/measure.bash
source "$root/bench/measure.bash"

# Side by side: cat, then the walk, five times.
: >"$work/cat.cpu"
: >"$work/walk.cpu"
for _ in 1 2 3 4 5; do
  read -r cpu cat_peak < <(measure /dev/null cat "$file")
  echo "$cpu" >>"$work/cat.cpu"
  read -r cpu walk_peak < <(measure "$work/out" "$build/bench/walk_file" "$file")
  echo "$cpu" >>"$work/walk.cpu"
  if ! grep -q "walked $(stat -c %s "$file"), names 0" "$work/out"; then
    echo "the walk did not run cleanly to the end: $(cat "$work/out")" >&2
    exit 1
  fi
done
cat_cpu=$(median <"$work/cat.cpu")
walk_cpu=$(median <"$work/walk.cpu")
read -r _ small_peak < <(measure /dev/null "$build/bench/walk_file" "$small")

printf '%-24s %10s %12s\n' "" "CPU s" "peak KiB"
printf '%-24s %10s %12s\n' "cat FILE > /dev/null" "$cat_cpu" "$cat_peak"
printf '%-24s %10s %12s\n' "walk, 1 GiB" "$walk_cpu" "$walk_peak"
printf '%-24s %10s %12s\n' "walk, 1 MiB" "" "$small_peak"
# CPU times are counted in hundredths: a cat of 0.00 s counts as 0.01 s.
awk -v a="$walk_cpu" -v b="$cat_cpu" 'BEGIN { if (b < 0.01) b = 0.01; printf "ratio walk / cat: %.2f (target <= 2)\n", a / b }'
