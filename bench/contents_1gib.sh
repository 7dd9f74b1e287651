#!/usr/bin/env bash
# What the names hold, from the command line, over 1 GiB worksheets in the
# page cache, against `cat FILE > /dev/null`, side by side: the CPU time of
# each (user + system, the median of five runs taken in turn), the ratios,
# and the peak memory at 100 MiB and at 1 GiB (flat).
#  - NUMBER cells, one name over about 100,000 of them: --cells (target:
#    at most 2.5x cat);
#  - WK1 formula cells of mixed functions and references, the same name:
#    --cells (at most 4x) and --uses (at most 3x).
# The worksheets are bench/make_cells_worksheet's; the program runs with
# -j 1 and its text output goes to /dev/null.
#
# usage: bench/contents_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))
medium=$((100 * 1024 * 1024))
named=100000

cmake --build "$build" --target wksnames make_cells_worksheet >/dev/null 2>&1 ||
  cmake --build "$build" --target wksnames make_cells_worksheet
program=("$build/wksnames" -j 1 --no-progress)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/make_cells_worksheet" "$work/NUMBERS.WK1" "$size" "$named"
"$build/bench/make_cells_worksheet" "$work/NUMBERS-100M.WK1" "$medium" "$named"
"$build/bench/make_cells_worksheet" "$work/FORMULAS.WK1" "$size" "$named" formulas
"$build/bench/make_cells_worksheet" "$work/FORMULAS-100M.WK1" "$medium" "$named" formulas
for file in "$work"/*.WK*; do cat "$file" >/dev/null; done  # into the page cache

# shellcheck source=bench/measure.bash
source "$root/bench/measure.bash"

# The runs, each a label and a command; FILE stands for the worksheet.
runs=(
  "cat NUMBERS|cat NUMBERS"
  "names NUMBERS|${program[*]} NUMBERS"
  "--cells NUMBERS|${program[*]} --cells NUMBERS"
  "cat FORMULAS|cat FORMULAS"
  "--cells FORMULAS|${program[*]} --cells FORMULAS"
  "--uses FORMULAS|${program[*]} --uses FORMULAS"
)
command_of() {  # command_of RUN SUFFIX: the run's command for the 1 GiB worksheet or the -100M one
  local command=${1#*|}
  command=${command//NUMBERS/$work/NUMBERS$2.WK1}
  echo "${command//FORMULAS/$work/FORMULAS$2.WK1}"
}
for round in 1 2 3 4 5; do
  for i in "${!runs[@]}"; do
    read -r -a command <<<"$(command_of "${runs[i]}" "")"
    read -r cpu peak < <(measure /dev/null "${command[@]}")
    echo "$cpu" >>"$work/cpu.$i"
    echo "$peak" >"$work/peak.$i"
  done
done

printf '%-22s %8s %14s %14s\n' "" "CPU s" "peak KiB 1 GiB" "peak 100 MiB"
for i in "${!runs[@]}"; do
  read -r -a command <<<"$(command_of "${runs[i]}" -100M)"
  read -r _ medium_peak < <(measure /dev/null "${command[@]}")
  cpu[i]=$(median <"$work/cpu.$i")
  printf '%-22s %8s %14s %14s\n' "${runs[i]%%|*}" "${cpu[i]}" "$(cat "$work/peak.$i")" "$medium_peak"
done
awk -v n="${cpu[1]}" -v c="${cpu[2]}" -v b="${cpu[0]}" -v fc="${cpu[4]}" -v fu="${cpu[5]}" -v fb="${cpu[3]}" 'BEGIN {
  if (b < 0.01) b = 0.01
  if (fb < 0.01) fb = 0.01
  printf "names / cat: %.2f; --cells / cat, number cells: %.2f (target: at most 2.5)\n", n / b, c / b
  printf "--cells / cat, formula cells: %.2f (at most 4); --uses / cat: %.2f (at most 3)\n", fc / fb, fu / fb
}'
