#!/usr/bin/env bash
# Times a full scan of a 1 GiB worksheet without range names against
# `cat FILE > /dev/null`, both from the page cache, and prints their CPU
# times, the ratio and the peak memory of each.
#
# The scan is timed with bench/scan_file: the byte source and the byte scan
# of the worksheet library, as the listing runs them, without the title
# pause and the prompt.
# The whole program fed by a pipe is timed once as well, for comparison: its
# CPU time holds the dialogue too (the pause itself costs no CPU).
#
# usage: bench/scan_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))

cmake --build "$build" --target scan_file make_cells_worksheet wksnames >/dev/null 2>&1 ||
  cmake --build "$build" --target scan_file make_cells_worksheet wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.WKS"
"$build/bench/make_cells_worksheet" "$file" "$size"
echo "worksheet: $(stat -c %s "$file") bytes"

cat "$file" >/dev/null  # into the page cache
cat "$file" >/dev/null

# Prints "user+system seconds, peak KiB" of a command whose output goes to $1.
measure() {
  local output=$1
  shift
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$output"
  read -r user system peak <"$work/time"
  echo "$(echo "$user + $system" | bc) $peak"
}

# Side by side, three times each in turn; the least CPU time of each counts.
cat_cpu=999 scan_cpu=999
for _ in 1 2 3; do
  read -r cpu cat_peak < <(measure /dev/null cat "$file")
  (($(echo "$cpu < $cat_cpu" | bc))) && cat_cpu=$cpu
  read -r cpu scan_peak < <(measure "$work/out" "$build/bench/scan_file" "$file")
  (($(echo "$cpu < $scan_cpu" | bc))) && scan_cpu=$cpu
done
echo "scan: $(cat "$work/out")"
if ! grep -q 'names 0$' "$work/out"; then
  echo "the scan did not run cleanly to the end" >&2
  exit 1
fi

read -r program_cpu program_peak < <(cd "$work" && printf 'BIG\n' | measure "$work/program" "$build/wksnames")
if ! grep -q '< END OF LIST >' "$work/program"; then
  echo "the program did not list to the end" >&2
  exit 1
fi

printf '%-22s %10s %12s\n' "" "CPU s" "peak KiB"
printf '%-22s %10s %12s\n' "cat FILE > /dev/null" "$cat_cpu" "$cat_peak"
printf '%-22s %10s %12s\n' "scan" "$scan_cpu" "$scan_peak"
printf '%-22s %10s %12s\n' "wksnames, piped" "$program_cpu" "$program_peak"
echo "ratio scan / cat: $(echo "scale=2; $scan_cpu / $cat_cpu" | bc)"
