#!/usr/bin/env bash
# The Python module's scan over 20,000 small worksheets, copies of the real
# files of ../shared/worksheets in a temporary folder, all in the page
# cache, side by side with the batch on the same list (the least of three
# runs each):
#  - CPU time of list(wksnames.scan(paths, jobs=1)) against `wksnames -j 1`
#    (-f json, the same reports; and the default text, as bench/batch_files.sh
#    times it);
#  - wall time of scan with jobs=4 against jobs=1.
# The scan is timed inside the interpreter, from the list of paths to the
# list of dicts; the batch as a whole process, reading the list from a file.
#
# usage: bench/python_scan.sh [BUILD_DIR] [SHARED_DIR]   (default: build, ../shared)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
shared=$(realpath "${2:-$root/../shared}")
count=20000

if [[ ! -d $shared/worksheets/real ]]; then
  echo "the real worksheets are not there: $shared/worksheets/real" >&2
  exit 1
fi
cmake --build "$build" --target wksnames _wksnames >/dev/null 2>&1 || cmake --build "$build" --target wksnames _wksnames
program=$build/wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t originals < <(find "$shared/worksheets" -type f ! -name '*.md' | sort)
for ((i = 0; i < count; i++)); do
  directory=$work/files/$((i / 1000))
  ((i % 1000 == 0)) && mkdir -p "$directory"
  original=${originals[i % ${#originals[@]}]}
  cp "$original" "$directory/$i-$(basename "$original")"
done
find "$work/files" -type f | sort >"$work/list"
mapfile -t files <"$work/list"
echo "files: ${#files[@]}, $(du -sb "$work/files" | cut -f1) bytes, $(nproc) CPUs"
cat "${files[@]}" >/dev/null # into the page cache

# batch_cpu FORMAT: the least user+system seconds of three runs.
batch_cpu() {
  local best= cpu
  for _ in 1 2 3; do
    /usr/bin/time -f '%U %S' -o "$work/time" "$program" -j 1 --no-progress -f "$1" --files-from="$work/list" >/dev/null
    cpu=$(awk '{print $1 + $2}' "$work/time")
    if [[ -z $best ]] || (($(echo "$cpu < $best" | bc))); then best=$cpu; fi
  done
  echo "$best"
}
json_cpu=$(batch_cpu json)
text_cpu=$(batch_cpu text)

read -r scan_cpu one_wall four_wall < <(PYTHONPATH=$build/python /usr/bin/python3 - "$work/list" <<'PY'
import sys, time
import wksnames

paths = open(sys.argv[1]).read().splitlines()

def timed(jobs):
    cpu, wall = time.process_time(), time.perf_counter()
    reports = list(wksnames.scan(paths, jobs=jobs))
    assert len(reports) == len(paths)
    return time.process_time() - cpu, time.perf_counter() - wall

one = [timed(1) for _ in range(3)]
four = [timed(4) for _ in range(3)]
print(min(c for c, _ in one), min(w for _, w in one), min(w for _, w in four))
PY
)
printf '%-44s %8s %8s\n' "" "CPU s" "wall s"
printf '%-44s %8.3f\n' "wksnames -j 1 -f json, $count files" "$json_cpu"
printf '%-44s %8.3f\n' "wksnames -j 1 (text), $count files" "$text_cpu"
printf '%-44s %8.3f %8.3f\n' "list(wksnames.scan(paths, jobs=1))" "$scan_cpu" "$one_wall"
printf '%-44s %8s %8.3f\n' "list(wksnames.scan(paths, jobs=4))" "" "$four_wall"
echo "CPU scan jobs=1 / batch -j 1 -f json: $(echo "scale=2; $scan_cpu / $json_cpu" | bc) (target: at most 1.5)"
echo "CPU scan jobs=1 / batch -j 1 (text): $(echo "scale=2; $scan_cpu / $text_cpu" | bc)"
echo "wall scan jobs=1 / jobs=4: $(echo "scale=2; $one_wall / $four_wall" | bc) (target: at least 2.4)"
