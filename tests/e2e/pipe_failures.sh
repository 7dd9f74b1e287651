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

# 345 of the 600 characters are refused with a beep each, which nobody hears
# here, so none of them takes time (at a terminal they take 40 seconds).
long=$(printf 'A%.0s' {1..600})
typed=$(printf 'A%.0s' {1..255})
SECONDS=0
run_case "a 600-character answer" "$long\\n" 3 "$(expect "${TITLES[@]}" "${PROMPT}${typed:0:45}" "${typed:45:80}" \
  "${typed:125:80}" "${typed:205:50}" "" "**** File not found ****" "Enter LOTUS spreadsheet filespec :" "*Break*")"
((SECONDS < 15)) || { echo "FAIL a 600-character answer took $SECONDS s"; failures=$((failures + 1)); }

run_case "the end of the input at the prompt" 'BUD' 3 "$(expect "${TITLES[@]}" "${PROMPT}BUD" "*Break*")"
run_case "no input at all" '' 3 "$(expect "${TITLES[@]}" "Enter LOTUS spreadsheet filespec :" "*Break*")"
leave_directory

# A directory that can be entered but not listed: the letter-case look-up of
# BUDGET is refused like an open, not reported as a missing file.
in_new_directory
printf '\x00\x00\x02\x00\x04\x04\x01\x00\x00\x00' >budget.wks
if [[ $(id -u) != 0 ]]; then
  chmod 0311 "$work"
elif command -v setpriv >/dev/null; then
  chmod 0711 "$work"
  RUN_AS=(setpriv --reuid=65534 --regid=65534 --clear-groups)
else
  echo "skip a directory that cannot be listed: running as root without setpriv"
  RUN_AS=(skip)
fi
if [[ ${RUN_AS[0]:-} != skip ]]; then
  run_case "a directory that cannot be listed" 'BUDGET\n' 3 "$(expect_failure BUDGET 67 6080 "Too many files")"
fi
RUN_AS=()
chmod 0700 "$work"
leave_directory

finish
