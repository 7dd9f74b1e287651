#!/usr/bin/env bash
# The whole dialogue through pipes: listings, missing and empty files, a
# listing longer than the screen.
source "$(dirname "$0")/pipe_lib.bash" "$1"

PROMPT="Enter LOTUS spreadsheet filespec : "
NOT_FOUND=("" "**** File not found ****")
BUDGET_LINES=("SALES              A1..C12" "COSTS              B5..AA100" "TOTAL2026          IV2048..IV2048")
END=("" "" "< END OF LIST >" "")

make_budget() {
  { worksheet_start
    name_record SALES 0 0 2 11
    name_record COSTS 1 4 26 99
    name_record TOTAL2026 255 2047 255 2047
    worksheet_end; } >BUDGET.WKS
}

in_new_directory
make_budget
run_case "a normal run" 'BUDGET\n' 0 "$(expect "${TITLES[@]}" "${PROMPT}BUDGET" "" "" \
  "File contains  94 bytes." "" "" "${BUDGET_LINES[@]}" "${END[@]}")"

run_case "a lower-case answer finds the file" 'budget\r\n' 0 "$(expect "${TITLES[@]}" "${PROMPT}budget" "" "" \
  "File contains  94 bytes." "" "" "${BUDGET_LINES[@]}" "${END[@]}")"

run_case "a missing file answered three times, then a good one" 'NOPE\nNOPE\nNOPE.WKS\nBUDGET\n' 0 \
  "$(expect "${TITLES[@]}" "${PROMPT}NOPE" "${NOT_FOUND[@]}" "${PROMPT}NOPE" "${NOT_FOUND[@]}" \
    "${PROMPT}NOPE.WKS" "${NOT_FOUND[@]}" "${PROMPT}BUDGET" "" "" "File contains  94 bytes." "" "" \
    "${BUDGET_LINES[@]}" "${END[@]}")"

: >EMPTY.WKS
run_case "an empty file is not found" 'EMPTY\nBUDGET\n' 0 \
  "$(expect "${TITLES[@]}" "${PROMPT}EMPTY" "${NOT_FOUND[@]}" "${PROMPT}BUDGET" "" "" \
    "File contains  94 bytes." "" "" "${BUDGET_LINES[@]}" "${END[@]}")"

{ worksheet_start; number_cell 0 0; number_cell 3 7; worksheet_end; } >CELLS.WKS
run_case "a worksheet with no range names" 'A:CELLS\n' 0 \
  "$(expect "${TITLES[@]}" "${PROMPT}A:CELLS" "" "" "File contains  44 bytes." "" "" "${END[@]}")"
leave_directory

in_new_directory
{ worksheet_start
  for ((i = 1; i <= 30; i++)); do name_record "NAME$i" 0 $((i - 1)) 1 $((i * 10)); done
  worksheet_end; } >LONG.WKS
names=()
for ((i = 1; i <= 30; i++)); do names+=("$(printf '%-16s   A%d..B%d' "NAME$i" "$i" $((i * 10 + 1)))"); done
run_case "a listing longer than the screen" 'LONG\n' 0 \
  "$(expect "${TITLES[@]}" "${PROMPT}LONG" "" "" "File contains  850 bytes." "" "" "${names[@]}" "${END[@]}")"
leave_directory

finish
