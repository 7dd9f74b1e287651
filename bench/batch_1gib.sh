#!/usr/bin/env bash
# The batch command line on a 1 GiB worksheet without range names, from the
# page cache: its CPU time against `cat FILE > /dev/null` (the least of three
# runs each) and the peak memory of each, in both scans.
#
# usage: bench/batch_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))

cmake --build "$build" --target make_cells_worksheet wksnames >/dev/null 2>&1 ||
  cmake --build "$build" --target make_cells_worksheet wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.WKS"
"$build/bench/make_cells_worksheet" "$file" "$size"
echo "worksheet: $(stat -c %s "$file") bytes"
cat "$file" >/dev/null  # into the page cache
cat "$file" >/dev/null

# measure OUTPUT COMMAND...: prints "user+system peak-KiB".
measure() {
  local output=$1
  shift
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$output"
  read -r user system peak <"$work/time"
  echo "$(echo "$user + $system" | bc) $peak"
}
least() { printf '%s\n' "$@" | sort -g | head -n 1; }

cat_cpu=() records_cpu=() bytes_cpu=()
for _ in 1 2 3; do
  read -r cpu cat_peak < <(measure /dev/null cat "$file")
  cat_cpu+=("$cpu")
  read -r cpu records_peak < <(measure "$work/records" "$build/wksnames" -f json --no-progress "$file")
  records_cpu+=("$cpu")
  read -r cpu bytes_peak < <(measure "$work/bytes" "$build/wksnames" -f json --no-progress --scan=bytes "$file")
  bytes_cpu+=("$cpu")
done
for scan in records bytes; do
  if ! grep -q '"names":\[\],"sheets":1,"outcome":"ok"' "$work/$scan"; then
    echo "the $scan scan did not read the worksheet cleanly: $(head -c 300 "$work/$scan")" >&2
    exit 1
  fi
done
cat_cpu=$(least "${cat_cpu[@]}") records_cpu=$(least "${records_cpu[@]}") bytes_cpu=$(least "${bytes_cpu[@]}")

printf '%-34s %10s %12s\n' "" "CPU s" "peak KiB"
printf '%-34s %10s %12s\n' "cat FILE > /dev/null" "$cat_cpu" "$cat_peak"
printf '%-34s %10s %12s\n' "wksnames FILE (records)" "$records_cpu" "$records_peak"
printf '%-34s %10s %12s\n' "wksnames --scan=bytes FILE" "$bytes_cpu" "$bytes_peak"
echo "ratio records / cat: $(echo "scale=2; $records_cpu / $cat_cpu" | bc) (target: at most 2)"
echo "ratio bytes / cat: $(echo "scale=2; $bytes_cpu / $cat_cpu" | bc)"
