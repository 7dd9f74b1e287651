#!/usr/bin/env bash
# Lists a worksheet of 1,000,000 range names and times the wksnames process
# against cat writing the same text, on both hosts, in one run:
#   pipe     wksnames with its output into a pipe read by `cat >/dev/null`
#            (the transcript host), against `cat TRANSCRIPT` into such a pipe;
#   terminal wksnames in an 80x25 tmux pane (the terminal host), the answer
#            typed at the prompt, against `cat TRANSCRIPT` in such a pane.
# TRANSCRIPT is the text of the pipe run. Prints the CPU time (user +
# system, the least of three runs each, taken in turn) of each and their
# ratios; the target is at most 15 on each host.
#
# usage: bench/listing_vs_cat.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
names=1000000
cmake --build "$build" --target wksnames >/dev/null

work=$(mktemp -d)
server=wksnames-bench-$$-0
tm() { tmux -L "$server" -f "$work/tmux.conf" "$@"; }
printf 'set -g status off\nset -g default-terminal tmux-256color\n' >"$work/tmux.conf"
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

perl "$root/bench/names_worksheet.pl" "$names" >"$work/BIG.WKS"
printf 'BIG\n' >"$work/answer"
(cd "$work" && "$build/wksnames" <answer >transcript.txt)
grep -q '< END OF LIST >' "$work/transcript.txt" || { echo "the program did not list to the end"; exit 1; }
echo "worksheet: $names names, $(stat -c %s "$work/BIG.WKS") bytes; transcript: $(stat -c %s "$work/transcript.txt") bytes"

# The shell's own timing, to the millisecond: cat's few hundredths of a
# second need more digits than /usr/bin/time gives.
export TIMEFORMAT='%3U %3S'
cpu_of() { awk '{ printf "%.3f", $1 + $2 }' "$1"; }
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }

# pipe_run COMMAND...: sets cpu to the CPU seconds of COMMAND run in $work
# with its output into a pipe read by cat.
pipe_run() {
  (cd "$work" && { time "$@" <answer; } 2>time.pipe | cat >/dev/null)
  cpu=$(cpu_of "$work/time.pipe")
}

# pane_run COMMAND...: sets cpu to the CPU seconds of COMMAND run in $work
# in a fresh 80x25 pane; wksnames is typed the prompt's answer.
pane_run() {
  # A server of its own for each run: one started on the socket of a server
  # still shutting down would die with it.
  tm kill-server 2>/dev/null || true
  server=wksnames-bench-$$-$((++panes))
  rm -f "$work/time.pane"
  {
    printf 'cd %q || exit 1\n' "$work"
    printf "TIMEFORMAT='%%3U %%3S'\n"
    printf '{ time %s; } 2>time.tmp\n' "$(printf '%q ' "$@")"
    printf 'mv time.tmp time.pane\nexec sleep 600\n'
  } >"$work/pane.sh"
  tm new-session -d -s bench -x 80 -y 25 "bash $work/pane.sh"
  local deadline
  if [[ $1 == */wksnames ]]; then
    deadline=$((SECONDS + 30))
    until tm capture-pane -p -t bench | grep -q '^Enter LOTUS'; do
      ((SECONDS < deadline)) || { echo "no prompt in the pane" >&2; exit 1; }
      sleep 0.05
    done
    tm send-keys -t bench -l BIG
    tm send-keys -t bench Enter
  fi
  deadline=$((SECONDS + 600))
  until [[ -s $work/time.pane ]]; do
    ((SECONDS < deadline)) || { echo "the pane run did not finish" >&2; exit 1; }
    sleep 0.05
  done
  tm capture-pane -p -t bench | grep -q '< END OF LIST >' || { echo "the pane did not show the end of the list" >&2; exit 1; }
  cpu=$(cpu_of "$work/time.pane")
}
panes=0

# Side by side, three times each in turn; the least CPU time of each counts.
pipe_cat=999 pipe_program=999 pane_cat=999 pane_program=999
for _ in 1 2 3; do
  pipe_run cat transcript.txt
  pipe_cat=$(least "$pipe_cat" "$cpu")
  pipe_run "$build/wksnames"
  pipe_program=$(least "$pipe_program" "$cpu")
  pane_run cat transcript.txt
  pane_cat=$(least "$pane_cat" "$cpu")
  pane_run "$build/wksnames"
  pane_program=$(least "$pane_program" "$cpu")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 0.001) b = 0.001; printf "%.1f", a / b }'; }
printf '%-10s %12s %16s %8s\n' host "cat CPU s" "wksnames CPU s" ratio
printf '%-10s %12s %16s %8s\n' pipe "$pipe_cat" "$pipe_program" "$(ratio "$pipe_program" "$pipe_cat")"
printf '%-10s %12s %16s %8s\n' terminal "$pane_cat" "$pane_program" "$(ratio "$pane_program" "$pane_cat")"
echo "target: a ratio of at most 15 on each host"
