#!/usr/bin/env bash
# Times a full scan of four contents of 1 GiB each against
# `cat FILE > /dev/null`, both from the page cache, and prints for each the
# CPU times (user + system), their ratio and the peak memory:
#   cells     a worksheet of NUMBER cells without range names
#   0B        nothing but 0x0B bytes
#   0B0018    0B 00 18 over and over
#   0B00      0B 00 over and over
# The last three keep the header search inside partial matches all the way;
# none of the four holds a name header.
#
# The scan is timed with bench/scan_file: the byte source and the byte scan
# of the worksheet library, as the listing runs them, without the title
# pause and the prompt.
# The whole program fed by a pipe is timed once on the cells worksheet as
# well, for comparison: its CPU time holds the dialogue too (the pause
# itself costs no CPU).
#
# usage: bench/scan_1gib.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
size=$((1024 * 1024 * 1024))
contents=(cells 0B 0B0018 0B00)

cmake --build "$build" --target scan_file make_cells_worksheet wksnames >/dev/null 2>&1 ||
  cmake --build "$build" --target scan_file make_cells_worksheet wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/BIG.WKS"

# make_content NAME: writes the content of that name to $file.
make_content() {
  if [[ $1 == cells ]]; then
    "$build/bench/make_cells_worksheet" "$file" "$size"
    return
  fi
  perl -e '
    my $pattern = pack("H*", $ARGV[0]);
    my $chunk = $pattern x int(1048576 / length $pattern);
    for (my $left = $ARGV[1]; $left > 0; $left -= length $chunk) {
      print $left < length $chunk ? substr($chunk, 0, $left) : $chunk;
    }' "$1" "$size" >"$file"
}

# Prints "user+system seconds, peak KiB" of a command whose output goes to
# $1. The CPU time is taken to the microsecond (/usr/bin/time gives
# hundredths only, a tenth of what cat takes here); /usr/bin/time, whose own
# share is a fraction of a millisecond, takes the peak memory.
measure() {
  local output=$1
  shift
  python3 -c '
import os, subprocess, sys
with open(sys.argv[1], "wb") as output:
    child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", sys.argv[2]] + sys.argv[3:], stdout=output)
    _, status, usage = os.wait4(child.pid, 0)
with open(sys.argv[2]) as peak:
    print("%.3f %s" % (usage.ru_utime + usage.ru_stime, peak.read().strip()))
sys.exit(os.waitstatus_to_exitcode(status))' "$output" "$work/peak" "$@"
}
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

declare -A cat_cpu scan_cpu cat_peak scan_peak
for content in "${contents[@]}"; do
  make_content "$content"
  cat "$file" >/dev/null  # into the page cache
  cat "$file" >/dev/null
  # Side by side, five times each in turn; the least CPU time of each counts.
  cat_cpu[$content]=999 scan_cpu[$content]=999
  for _ in 1 2 3 4 5; do
    read -r cpu cat_peak[$content] < <(measure /dev/null cat "$file")
    cat_cpu[$content]=$(least "${cat_cpu[$content]}" "$cpu")
    read -r cpu scan_peak[$content] < <(measure "$work/out" "$build/bench/scan_file" "$file")
    scan_cpu[$content]=$(least "${scan_cpu[$content]}" "$cpu")
  done
  if ! grep -q "size $(stat -c %s "$file"), scanned $(stat -c %s "$file"), names 0$" "$work/out"; then
    echo "the scan of $content did not run cleanly to the end: $(cat "$work/out")" >&2
    exit 1
  fi
  if [[ $content == cells ]]; then
    read -r program_cpu program_peak < <(cd "$work" && printf 'BIG\n' | measure "$work/program" "$build/wksnames")
    if ! grep -q '< END OF LIST >' "$work/program"; then
      echo "the program did not list to the end" >&2
      exit 1
    fi
  fi
  rm -f "$file"
done

printf '%-8s %10s %10s %8s %14s %14s\n' content "cat CPU s" "scan CPU s" ratio "cat peak KiB" "scan peak KiB"
for content in "${contents[@]}"; do
  printf '%-8s %10s %10s %8s %14s %14s\n' "$content" "${cat_cpu[$content]}" "${scan_cpu[$content]}" \
    "$(awk -v a="${scan_cpu[$content]}" -v b="${cat_cpu[$content]}" 'BEGIN { printf "%.2f", a / b }')" \
    "${cat_peak[$content]}" "${scan_peak[$content]}"
done
echo "targets: at most 1.3 for cells, at most 2 for every content"
echo "wksnames, piped, on cells: $program_cpu s CPU, peak $program_peak KiB"
