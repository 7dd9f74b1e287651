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

# median: the median of the numbers on standard input, one a line.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
