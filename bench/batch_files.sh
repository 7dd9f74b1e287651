#!/usr/bin/env bash
# The batch command line over 20,000 small worksheets, copies of the real
# files of ../shared/worksheets in a temporary folder, all in the page cache:
#  - CPU time of `wksnames -j 1`, and of `wksnames --cells -j 1`, against
#    `cat` over the same files, side by side (the least of three runs each);
#  - wall time of `wksnames -j N` (N = the number of CPUs) against `-j 1`;
#  - peak memory at 2,000 and at 20,000 files.
# wksnames reads the files from a list (--files-from), as a pipeline would;
# cat gets them as arguments.
#
# usage: bench/batch_files.sh [BUILD_DIR] [SHARED_DIR]   (default: build, ../shared)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
shared=$(realpath "${2:-$root/../shared}")
count=20000
cpus=$(nproc)

if [[ ! -d $shared/worksheets/real ]]; then
  echo "the real worksheets are not there: $shared/worksheets/real" >&2
  exit 1
fi
cmake --build "$build" --target wksnames >/dev/null 2>&1 || cmake --build "$build" --target wksnames
program=$build/wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench/measure.bash
source "$root/bench/measure.bash"
copy_real_worksheets "$shared" "$count" "$work/files"
find "$work/files" -type f | sort -t/ -k1,1 >"$work/list"
head -n 2000 "$work/list" >"$work/list-2000"
mapfile -t files <"$work/list"
echo "files: $(wc -l <"$work/list"), $(du -sb "$work/files" | cut -f1) bytes, $cpus CPUs"
cat "${files[@]}" >/dev/null  # into the page cache

least() { printf '%s\n' "$@" | sort -g | head -n 1; }

cat_cpu_runs=() one_cpu_runs=() one_wall_runs=() many_wall_runs=() cells_cpu_runs=()
for _ in 1 2 3; do
  read -r cpu _ _ < <(measure_with_wall /dev/null cat "${files[@]}")
  cat_cpu_runs+=("$cpu")
  read -r cpu wall one_peak < <(measure_with_wall "$work/one.txt" "$program" -j 1 --no-progress --files-from="$work/list")
  one_cpu_runs+=("$cpu") one_wall_runs+=("$wall")
  read -r _ wall many_peak < <(measure_with_wall "$work/many.txt" "$program" -j "$cpus" --no-progress --files-from="$work/list")
  many_wall_runs+=("$wall")
  read -r cpu _ cells_peak < <(measure_with_wall /dev/null "$program" --cells -j 1 --no-progress --files-from="$work/list")
  cells_cpu_runs+=("$cpu")
done
cmp "$work/one.txt" "$work/many.txt" || { echo "-j $cpus listed otherwise than -j 1" >&2; exit 1; }
read -r _ _ peak_2000 < <(measure_with_wall /dev/null "$program" -j 1 --no-progress --files-from="$work/list-2000")
read -r _ _ peak_many_2000 < <(measure_with_wall /dev/null "$program" -j "$cpus" --no-progress --files-from="$work/list-2000")

cat_cpu=$(least "${cat_cpu_runs[@]}") one_cpu=$(least "${one_cpu_runs[@]}") cells_cpu=$(least "${cells_cpu_runs[@]}")
one_wall=$(least "${one_wall_runs[@]}") many_wall=$(least "${many_wall_runs[@]}")
printf '%-34s %8s %8s %10s\n' "" "CPU s" "wall s" "peak KiB"
printf '%-34s %8s %8s %10s\n' "cat" "$cat_cpu" "" ""
printf '%-34s %8s %8s %10s\n' "wksnames -j 1, $count files" "$one_cpu" "$one_wall" "$one_peak"
printf '%-34s %8s %8s %10s\n' "wksnames -j $cpus, $count files" "" "$many_wall" "$many_peak"
printf '%-34s %8s %8s %10s\n' "wksnames --cells -j 1, $count files" "$cells_cpu" "" "$cells_peak"
printf '%-34s %8s %8s %10s\n' "wksnames -j 1, 2000 files" "" "" "$peak_2000"
printf '%-34s %8s %8s %10s\n' "wksnames -j $cpus, 2000 files" "" "" "$peak_many_2000"
echo "CPU -j 1 / cat: $(echo "scale=2; $one_cpu / $cat_cpu" | bc) (target: at most 0.6)"
echo "CPU --cells -j 1 / cat: $(echo "scale=2; $cells_cpu / $cat_cpu" | bc) (target: at most 2)"
echo "wall -j 1 / -j $cpus: $(echo "scale=2; $one_wall / $many_wall" | bc) (target on 4 or more CPUs: at least $(echo "scale=1; 0.6 * $cpus" | bc))"
