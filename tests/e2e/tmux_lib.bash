# Helpers for the end-to-end tests that run wksnames in a tmux pane, typing
# with send-keys and reading the screen with capture-pane. Usage: source it
# with the program's path in $1. Each test gets a private tmux server and a
# temporary directory holding the worksheets; nothing waits a fixed time
# before it checks: every check polls the pane against a deadline.

set -uo pipefail
WKSNAMES=$(realpath "$1")
failures=0
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 1; }

work=$(mktemp -d)
config="$work/tmux.conf"
# Each case gets a server of its own: a new one started on the socket of one
# still shutting down would die with it.
cases=0
server="wksnames-e2e-$$-0"
new_server() { cases=$((cases + 1)); server="wksnames-e2e-$$-$cases"; }
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$work"' EXIT

tm() { tmux -L "$server" -f "$config" "$@"; }

source "$(dirname "${BASH_SOURCE[0]}")/worksheet_bytes.bash"

# The worksheet most tests answer with: BUDGET.WKS with two names.
{ worksheet_start; name_record BUDGET 0 0 2 11; name_record TOTALS 3 4 5 20; worksheet_end; } >"$work/BUDGET.WKS"

fail() {
  echo "FAIL $case_name: $*"
  echo "--- screen:"
  tm capture-pane -p -t app 2>/dev/null | cat -A | sed 's/\$$//'
  failures=$((failures + 1))
  case_failed=1
}

# start_case NAME WIDTH HEIGHT TERM [REDIRECTION]: a fresh pane of that size
# and TERM that runs wksnames in $work (with the shell REDIRECTION, such as
# "<&-") and then records its exit status and `stty -g`.
start_case() {
  case_name=$1 case_failed=0
  local width=$2 height=$3 term=$4 redirection=${5:-}
  new_server
  printf 'set -g default-terminal "%s"\nset -g status off\nset -g remain-on-exit on\n' "$term" >"$config"
  rm -f "$work"/status "$work"/stty.*
  cat >"$work/run.sh" <<SCRIPT
cd "$work" || exit 1
stty -g >stty.before
"$WKSNAMES" $redirection
status=\$?
stty -g >stty.after
echo \$status >status
exec sleep 600
SCRIPT
  tm new-session -d -s app -x "$width" -y "$height" "bash $work/run.sh"
}

# start_shell_case NAME WIDTH HEIGHT TERM: a pane running an interactive
# shell in $work, for job control.
start_shell_case() {
  case_name=$1 case_failed=0
  new_server
  printf 'set -g default-terminal "%s"\nset -g status off\n' "$4" >"$config"
  rm -f "$work"/status "$work"/stty.*
  tm new-session -d -s app -x "$2" -y "$3" -c "$work" "env PS1='$ ' bash --norc --noprofile -i"
}

screen_text() { tm capture-pane -p -t app; }
# screen_line N: line N of the pane (1-based), trailing blanks removed.
screen_line() { screen_text | sed -n "${1}p"; }
# cursor: "column line visible", 1-based.
cursor() { tm display -p -t app '#{cursor_x} #{cursor_y} #{cursor_flag}' | awk '{print $1 + 1, $2 + 1, $3}'; }

# wait_for REGEX [SECONDS]: until the screen matches (grep -E), or fail.
wait_for() {
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS < deadline)); do
    screen_text | grep -qE -- "$1" && return 0
    sleep 0.05
  done
  fail "the screen never showed /$1/"
  return 1
}

# wait_cursor "COLUMN LINE VISIBLE" [SECONDS]: until the cursor is there, or fail.
wait_cursor() {
  local deadline=$((SECONDS + ${2:-10}))
  while ((SECONDS < deadline)); do
    [[ $(cursor) == "$1" ]] && return 0
    sleep 0.05
  done
  fail "cursor at $(cursor), expected $1"
  return 1
}

# wait_prompt: the prompt is up and the line editor waits at column 36.
wait_prompt() {
  wait_for '^Enter LOTUS spreadsheet filespec :$' 15 && wait_cursor "36 3 1"
}

# wait_end STATUS: the program ended with STATUS and gave the terminal back.
wait_end() {
  local deadline=$((SECONDS + 15))
  while [[ ! -s $work/status ]] && ((SECONDS < deadline)); do sleep 0.05; done
  if [[ ! -s $work/status ]]; then
    fail "the program did not end"
    return 1
  fi
  [[ $(<"$work/status") == "$1" ]] || fail "exit status $(<"$work/status"), expected $1"
  cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings changed: $(<"$work/stty.before") -> $(<"$work/stty.after")"
  [[ $(cursor) == *" 1" ]] || fail "the cursor is hidden after the end"
}

# expect_line N TEXT: line N of the screen reads TEXT.
expect_line() {
  local got
  got=$(screen_line "$1")
  [[ $got == "$2" ]] || fail "line $1 reads [$got], expected [$2]"
}

# type_answer TEXT: types TEXT literally, then Enter.
type_answer() {
  tm send-keys -t app -l "$1"
  tm send-keys -t app Enter
}

end_case() {
  ((case_failed == 0)) && echo "ok   $case_name"
  tm kill-server 2>/dev/null
}

finish() {
  if ((failures > 0)); then
    echo "$failures check(s) failed"
    exit 1
  fi
}
