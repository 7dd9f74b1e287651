#!/usr/bin/env bash
# Failures and stops through pipes: their reports and exit status.
source "$(dirname "$0")/pipe_lib.bash" "$1"

PROMPT="Enter LOTUS spreadsheet filespec : "

# report CODE LINE MESSAGE: the two reports of a failure.
report() { printf '%s\n' "ERROR # $1  IN LINE  $2" "" "$3 in line $2" ""; }
expect_failure() {  # expect_failure ANSWER CODE LINE MESSAGE
  local lines
  mapfile -t lines < <(report "$2" "$3" "$4")
  expect "${TITLES[@]}" "${PROMPT}$1" "${lines[@]}"
}

in_new_directory
printf '\x00\x00\x02\x00\x04\x04\x01\x00\x00\x00' >BUDGET.WKS
mkdir FOLDER.WKS

run_case "an empty answer" '\n' 3 "$(expect "${TITLES[@]}" "Enter LOTUS spreadsheet filespec :" \
  "ERROR # 52  IN LINE  6080" "" "Bad file number in line 6080" "")"
while IFS='|' read -r answer code line message; do
  run_case "answer $answer" "$answer\\n" 3 "$(expect_failure "$answer" "$code" "$line" "$message")"
done <<'CASES'
KYBD:X.Y|54|6080|Bad file mode
kybd:X.Y|54|6080|Bad file mode
SCRN:X.Y|54|6090|Bad file mode
CAS1:X|68|6080|Device Unavailable
COM1:|68|6080|Device Unavailable
LPT2:X|68|6080|Device Unavailable
Z:BUDGET|52|6080|Bad file number
AB:BUDGET|52|6080|Bad file number
ABCDEFGHI|52|6080|Bad file number
A.B.C|52|6080|Bad file number
FOLDER|67|6080|Too many files
S/B|67|6080|Too many files
CASES

run_case "a comma gives ?Redo from start" 'A,B\nBUDGET\n' 0 "$(expect "${TITLES[@]}" "${PROMPT}A,B" \
  "?Redo from start" "BUDGET" "" "" "File contains  10 bytes." "" "" "" "" "< END OF LIST >" "")"

run_case "the end of the input at the prompt" 'BUD' 3 "$(expect "${TITLES[@]}" "${PROMPT}BUD" "*Break*")"
run_case "no input at all" '' 3 "$(expect "${TITLES[@]}" "Enter LOTUS spreadsheet filespec :" "*Break*")"
leave_directory

finish
