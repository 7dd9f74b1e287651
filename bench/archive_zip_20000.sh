#!/usr/bin/env bash
# Times the archive walk over a ZIP archive (deflate) of 20,000 small
# worksheets, each member's names read through the record reader, against
# `unzip -p ARCHIVE > /dev/null` on the same archive, side by side, and
# prints the CPU time of each (user + system, the median of five runs taken
# in turn), their ratio and the walk's peak memory over that archive and
# over one of 2,000 members: flat; and the same for the command line,
# `wksnames -z -j 1` (target: at most 1.3x unzip).
#
# The worksheets are copies of the real worksheets under 64 KiB of
# ../shared/worksheets (of examples/BUDGET.WKS where those are absent); the
# walk is timed with bench/walk_archive.
#
# usage: bench/archive_zip_20000.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
for program in zip unzip python3; do
  command -v "$program" >/dev/null || { echo "archive_zip_20000.sh: $program is needed" >&2; exit 1; }
done

cmake --build "$build" --target walk_archive wksnames >/dev/null 2>&1 || cmake --build "$build" --target walk_archive wksnames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Copies of the sources, in turn, as W00001.WK1 and so on.
make_worksheets() {  # make_worksheets DIR COUNT
  python3 - "$1" "$2" "$root" <<'PY'
import pathlib, sys
out, count, root = pathlib.Path(sys.argv[1]), int(sys.argv[2]), pathlib.Path(sys.argv[3])
shared = root.parent / "shared" / "worksheets"
sources = sorted(p for d in ("real", "newer") for p in (shared / d).glob("*")
                 if p.suffix.lower() != ".md" and p.stat().st_size < 65536) if shared.is_dir() else []
sources = sources or [root / "examples" / "BUDGET.WKS"]
out.mkdir(parents=True)
data = [(p.suffix.upper(), p.read_bytes()) for p in sources]
for i in range(count):
    suffix, bytes_ = data[i % len(data)]
    (out / f"W{i:05d}{suffix}").write_bytes(bytes_)
print(len(sources))
PY
}
sources=$(make_worksheets "$work/many" 20000)
make_worksheets "$work/few" 2000 >/dev/null
(cd "$work/many" && zip -q -r ../many.zip .)
(cd "$work/few" && zip -q -r ../few.zip .)
rm -rf "$work/many" "$work/few"
archive="$work/many.zip"
echo "archive: 20000 members, copies of $sources worksheets, $(stat -c %s "$archive") bytes"
cat "$archive" >/dev/null  # into the page cache

# shellcheck source=bench/measure.bash
source "$root/bench/measure.bash"

: >"$work/unzip.cpu"
: >"$work/walk.cpu"
: >"$work/program.cpu"
program=("$build/wksnames" -z -j 1 --no-progress)
for _ in 1 2 3 4 5; do
  read -r cpu unzip_peak < <(measure /dev/null unzip -p "$archive")
  echo "$cpu" >>"$work/unzip.cpu"
  read -r cpu walk_peak < <(measure "$work/out" "$build/bench/walk_archive" "$archive")
  echo "$cpu" >>"$work/walk.cpu"
  if ! grep -q "^members 20000, worksheets read to the end 20000, .* problems 0" "$work/out"; then
    echo "the walk did not read every member: $(cat "$work/out")" >&2
    exit 1
  fi
  read -r cpu program_peak < <(measure "$work/program.out" "${program[@]}" "$archive")
  echo "$cpu" >>"$work/program.cpu"
done
# Every member is a worksheet, read to its end.
"${program[@]}" -f json "$archive" >"$work/program.json"
listed=$(grep -c '"outcome":"ok"' "$work/program.json" || true)
[[ $listed -eq 20000 ]] || { echo "the command line reported $listed members ok, not 20000" >&2; exit 1; }
program_cpu=$(median <"$work/program.cpu")
unzip_cpu=$(median <"$work/unzip.cpu")
walk_cpu=$(median <"$work/walk.cpu")
read -r _ few_peak < <(measure /dev/null "$build/bench/walk_archive" "$work/few.zip")

printf '%-34s %10s %12s\n' "" "CPU s" "peak KiB"
printf '%-34s %10s %12s\n' "unzip -p ARCHIVE > /dev/null" "$unzip_cpu" "$unzip_peak"
printf '%-34s %10s %12s\n' "walk, 20000 members" "$walk_cpu" "$walk_peak"
printf '%-34s %10s %12s\n' "walk, 2000 members" "" "$few_peak"
printf '%-34s %10s %12s\n' "wksnames -z -j 1, 20000 members" "$program_cpu" "$program_peak"
awk -v a="$walk_cpu" -v p="$program_cpu" -v b="$unzip_cpu" 'BEGIN {
  if (b < 0.01) b = 0.01
  printf "ratio walk / unzip: %.2f; wksnames -z / unzip: %.2f (target: <= 1.3)\n", a / b, p / b
}'
