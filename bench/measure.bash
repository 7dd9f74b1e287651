# What the benchmark scripts share, sourced by them; `measure` writes to
# "$work/time", so the script sets `work` first.

# measure OUTPUT COMMAND...: runs COMMAND with its output to OUTPUT and
# prints "user+system seconds, peak KiB".
measure() {
  local output=$1
  shift
  /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >"$output"
  read -r user system peak <"$work/time"
  echo "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }') $peak"
}

# measure_with_wall OUTPUT COMMAND...: the same, with the wall time between:
# "user+system seconds, wall seconds, peak KiB".
measure_with_wall() {
  local output=$1
  shift
  /usr/bin/time -f '%U %S %e %M' -o "$work/time" "$@" >"$output"
  read -r user system wall peak <"$work/time"
  echo "$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }') $wall $peak"
}

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# copy_real_worksheets SHARED COUNT DIR: COUNT copies of the files of
# SHARED/worksheets, a thousand to a folder under DIR, each named by its
# number and its original's name.
copy_real_worksheets() {
  local shared=$1 count=$2 into=$3 i directory original originals
  mapfile -t originals < <(find "$shared/worksheets" -type f ! -name '*.md' | sort)
  for ((i = 0; i < count; i++)); do
    directory=$into/$((i / 1000))
    ((i % 1000 == 0)) && mkdir -p "$directory"
    original=${originals[i % ${#originals[@]}]}
    cp "$original" "$directory/$i-$(basename "$original")"
  done
}
