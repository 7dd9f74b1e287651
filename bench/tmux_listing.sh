#!/usr/bin/env bash
# Lists a worksheet of 100,000 range names twice in one run: drawn in an
# 80x25 tmux pane by the terminal host, and written as a transcript to a
# file. Prints the CPU time (user + system) of the wksnames process in each,
# and their ratio (the least of three runs each); the terminal should cost
# at most twice the transcript.
#
# usage: bench/tmux_listing.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
names=100000
cmake --build "$build" --target wksnames >/dev/null

work=$(mktemp -d)
tm() { tmux -L "$server" -f "$work/tmux.conf" "$@"; }
printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
trap 'for r in 1 2 3; do tmux -L "wksnames-bench-$$-$r" kill-server 2>/dev/null || true; done; rm -rf "$work"' EXIT

perl "$root/bench/names_worksheet.pl" "$names" >"$work/BIG.WKS"
echo "worksheet: $names names, $(stat -c %s "$work/BIG.WKS") bytes"

cpu_of() { awk '{ printf "%.2f", $1 + $2 }' "$1"; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

# The transcript: the answer on a pipe, the output to a file.
run_transcript() {
  (cd "$work" && printf 'BIG\n' | /usr/bin/time -f '%U %S' -o "$work/time.transcript" "$build/wksnames" >"$work/out.txt")
  grep -q '< END OF LIST >' "$work/out.txt" || { echo "the transcript run did not finish"; exit 1; }
  cpu_of "$work/time.transcript"
}

# The terminal: a detached 80x25 pane, the answer typed at the prompt.
# Each run gets a server of its own: one started on the socket of a server
# still shutting down would die with it.
run_terminal() {
  server="wksnames-bench-$$-$1"
  rm -f "$work/time.terminal"
  tm new-session -d -s bench -x 80 -y 25 \
    "cd '$work' && /usr/bin/time -f '%U %S' -o time.tmp '$build/wksnames'; mv time.tmp time.terminal; sleep 600"
  local deadline=$((SECONDS + 30))
  until tm capture-pane -p -t bench | grep -q '^Enter LOTUS'; do
    ((SECONDS < deadline)) || { echo "no prompt in the pane"; exit 1; }
    sleep 0.05
  done
  tm send-keys -t bench -l BIG
  tm send-keys -t bench Enter
  deadline=$((SECONDS + 300))
  until [[ -s $work/time.terminal ]]; do
    ((SECONDS < deadline)) || { echo "the pane run did not finish"; exit 1; }
    sleep 0.05
  done
  tm capture-pane -p -t bench | grep -q '< END OF LIST >' || { echo "the pane run did not list to the end"; exit 1; }
  tm kill-server
  cpu_of "$work/time.terminal"
}

# Side by side, three times each in turn; the least CPU time of each counts.
transcript=999 terminal=999
for round in 1 2 3; do
  cpu=$(run_transcript) || { echo "$cpu"; exit 1; }
  transcript=$(least "$transcript" "$cpu")
  cpu=$(run_terminal "$round") || { echo "$cpu"; exit 1; }
  terminal=$(least "$terminal" "$cpu")
done
echo "transcript host: ${transcript} s CPU"
echo "terminal host:   ${terminal} s CPU"
# CPU times are counted in hundredths: a transcript of 0.00 s counts as 0.01 s.
awk -v a="$terminal" -v b="$transcript" 'BEGIN { if (b < 0.01) b = 0.01; printf "ratio: %.2f (target <= 2)\n", a / b }'
