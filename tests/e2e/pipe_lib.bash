# Helpers for the end-to-end tests that run wksnames through pipes.
# Usage: source it with the program's path in $1; every test runs in a
# fresh temporary directory and checks that the program left it unchanged.

set -uo pipefail
WKSNAMES=$(realpath "$1")
failures=0
RUN_AS=()  # a command that runs the program as another user, when set
TITLE_PATTERN='^List Lotus\(tm\) Range Names {19}[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}   WKSNAMES <KVB>$'

source "$(dirname "${BASH_SOURCE[0]}")/worksheet_bytes.bash"

# in_new_directory: makes a temporary directory the current one.
in_new_directory() {
  work=$(mktemp -d)
  cd "$work" || exit 1
}
leave_directory() {
  cd / && rm -rf "$work"
}

snapshot() { (cd "$work" && find . -printf '%p %s %m %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }

# run_case NAME INPUT EXPECTED_STATUS EXPECTED_FILE: runs wksnames with INPUT on
# standard input (or with standard input closed when INPUT is "<&-") in the
# current directory and compares the whole transcript with EXPECTED_FILE,
# where a line "@TITLE@" stands for the title line.
run_case() {
  local name=$1 input=$2 expected_status=$3 expected=$4
  local before after status out
  before=$(snapshot)
  out=$(mktemp)
  if [[ $input == "<&-" ]]; then
    "${RUN_AS[@]}" "$WKSNAMES" <&- >"$out" 2>&1
  else
    printf '%b' "$input" | "${RUN_AS[@]}" "$WKSNAMES" >"$out" 2>&1
  fi
  status=$?
  after=$(snapshot)
  local problems=""
  [[ $status == "$expected_status" ]] || problems+="exit status $status, expected $expected_status; "
  [[ $before == "$after" ]] || problems+="the directory changed; "
  if ! compare_transcript "$out" "$expected"; then problems+="transcript differs; "; fi
  if [[ -n $problems ]]; then
    echo "FAIL $name: $problems"
    echo "--- got:"; cat -A "$out"; echo "--- expected:"; cat "$expected"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  rm -f "$out"
}

compare_transcript() {
  local got=$1 expected=$2 g e line=0
  local -a got_lines expected_lines
  mapfile -t got_lines <"$got"
  mapfile -t expected_lines <"$expected"
  if ((${#got_lines[@]} != ${#expected_lines[@]})); then
    echo "  ${#got_lines[@]} lines, expected ${#expected_lines[@]}"
    return 1
  fi
  for ((line = 0; line < ${#expected_lines[@]}; line++)); do
    g=${got_lines[line]} e=${expected_lines[line]}
    if [[ $e == "@TITLE@" ]]; then
      [[ $g =~ $TITLE_PATTERN ]] || { echo "  line $((line + 1)): not a title line: $g"; return 1; }
    elif [[ $g != "$e" ]]; then
      echo "  line $((line + 1)): got [$g] expected [$e]"
      return 1
    fi
  done
}

# expect LINES...: writes the expected transcript into a temporary file and prints its name.
expect() {
  local file
  file=$(mktemp)
  printf '%s\n' "$@" >"$file"
  echo "$file"
}

# The lines every run starts with: both title screens and the prompt with its answer.
TITLES=("@TITLE@" "" "Press Ctrl PrtSc keys to send output to printer...." "@TITLE@" "")

finish() {
  if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
  fi
}
