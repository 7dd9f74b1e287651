#!/usr/bin/env bash
# Times the record reader's walk that wants the cells of a named range, over
# a 1 GiB worksheet of NUMBER cells with one name over about 100,000 of
# them, against `cat FILE > /dev/null` and against the walk that wants no
# cells, all from the page cache, side by side: the CPU time of each (user +
# system, the median of five runs taken in turn), the ratios (the walk with
# cells should cost well under twice cat), and the peak memory of the walk
# with cells over that file and over a 100 MiB one: flat.
#
# usage: bench/walk_cells_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))
named=100000

cmake --build "$build" --target walk_cells walk_file make_cells_worksheet >/dev/null 2>&1 ||
  cmake --build "$build" --target walk_cells walk_file make_cells_worksheet

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.WK1"
medium="$work/MEDIUM.WK1"
"$build/bench/make_cells_worksheet" "$file" "$size" "$named"
"$build/bench/make_cells_worksheet" "$medium" $((100 * 1024 * 1024)) "$named"
echo "worksheet: $(stat -c %s "$file") bytes of NUMBER cells, one name over about $named of them"

cat "$file" >/dev/null  # into the page cache
cat "$file" >/dev/null

# shellcheck source=bench/measure.bash
source "$root/bench/measure.bash"

: >"$work/cat.cpu"
: >"$work/names.cpu"
: >"$work/cells.cpu"
for _ in 1 2 3 4 5; do
  read -r cpu cat_peak < <(measure /dev/null cat "$file")
  echo "$cpu" >>"$work/cat.cpu"
  read -r cpu _ < <(measure "$work/names" "$build/bench/walk_file" "$file")
  echo "$cpu" >>"$work/names.cpu"
  read -r cpu cells_peak < <(measure "$work/cells" "$build/bench/walk_cells" "$file")
  echo "$cpu" >>"$work/cells.cpu"
  if ! grep -q "walked $(stat -c %s "$file"), names 1, cells" "$work/cells"; then
    echo "the walk did not run cleanly to the end: $(cat "$work/cells")" >&2
    exit 1
  fi
done
cat_cpu=$(median <"$work/cat.cpu")
names_cpu=$(median <"$work/names.cpu")
cells_cpu=$(median <"$work/cells.cpu")
read -r _ medium_peak < <(measure /dev/null "$build/bench/walk_cells" "$medium")

echo "$(cat "$work/cells")"
printf '%-30s %10s %12s\n' "" "CPU s" "peak KiB"
printf '%-30s %10s %12s\n' "cat FILE > /dev/null" "$cat_cpu" "$cat_peak"
printf '%-30s %10s %12s\n' "walk, names only, 1 GiB" "$names_cpu" ""
printf '%-30s %10s %12s\n' "walk, cells of a name, 1 GiB" "$cells_cpu" "$cells_peak"
printf '%-30s %10s %12s\n' "walk, cells of a name, 100 MiB" "" "$medium_peak"
# CPU times are counted in hundredths: a cat of 0.00 s counts as 0.01 s.
awk -v a="$cells_cpu" -v n="$names_cpu" -v b="$cat_cpu" 'BEGIN {
  if (b < 0.01) b = 0.01
  printf "ratio walk with cells / cat: %.2f (target well under 2); walk of names only / cat: %.2f\n", a / b, n / b
}'
