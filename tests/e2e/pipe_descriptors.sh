#!/usr/bin/env bash
# Standard descriptors closed or failing: the program never hangs, never
# reports a lost output as success, and leaves the directory as it was.
source "$(dirname "$0")/pipe_lib.bash" "$1"

# check_run NAME EXPECTED_STATUS EXPECTED_STDERR COMMAND...: runs COMMAND in
# the current directory with a time limit and checks its status and stderr.
check_run() {
  local name=$1 expected_status=$2 expected_stderr=$3
  shift 3
  local before after status problems=""
  before=$(snapshot)
  timeout 20 bash -c "$*" 2>"$work.stderr" >"$work.stdout"
  status=$?
  after=$(snapshot)
  [[ $status == 124 ]] && problems+="it hung; "
  [[ $status == "$expected_status" ]] || problems+="exit status $status, expected $expected_status; "
  [[ $(<"$work.stderr") == "$expected_stderr" ]] || problems+="stderr [$(<"$work.stderr")], expected [$expected_stderr]; "
  [[ $before == "$after" ]] || problems+="the directory changed; "
  if [[ -n $problems ]]; then
    echo "FAIL $name: $problems"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

in_new_directory
{ worksheet_start; name_record SALES 0 0 2 11; worksheet_end; } >BUDGET.WKS
W=$(printf '%q' "$WKSNAMES")

check_run "a full disk under the output" 1 "wksnames: cannot write the output: No space left on device" \
  "printf 'BUDGET\n' | $W >/dev/full"
check_run "a closed output" 1 "wksnames: cannot write the output: Bad file descriptor" \
  "printf 'BUDGET\n' | $W >&-"
check_run "closed input and output" 1 "wksnames: cannot write the output: Bad file descriptor" "$W <&- >&-"
check_run "a closed error output changes nothing else" 0 "" "printf 'BUDGET\n' | $W 2>&- >/dev/null"
check_run "a reader that goes away" 141 "" "printf 'BUDGET\n' | $W | true; exit \${PIPESTATUS[1]}"

# A closed input reads as an empty one: the prompt gets a break.
run_case "a closed input" '<&-' 3 "$(expect "${TITLES[@]}" "Enter LOTUS spreadsheet filespec :" "*Break*")"
leave_directory
rm -f "$work.stderr" "$work.stdout"

finish
