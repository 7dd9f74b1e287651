# wksnames in tmux panes: whole listings at 80x25, 80x24 and 50x25 (a
# 40-column screen), a listing longer than the screen, and a name holding
# control bytes that must show as glyphs and act on nothing.
source "$(dirname "$0")/tmux_lib.bash"

TITLE='^List Lotus\(tm\) Range Names +[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}   WKSNAMES <KVB>$'

for size in "80 25 tmux-256color" "80 24 screen"; do
  read -r width height term <<<"$size"
  start_case "whole listing ${width}x${height} $term" "$width" "$height" "$term"
  wait_for 'Press Ctrl PrtSc keys to send output to printer\.\.\.\.'
  wait_prompt
  screen_line 1 | grep -qE "$TITLE" || fail "no title line: $(screen_line 1)"
  type_answer BUDGET
  wait_for '< END OF LIST >'
  wait_end 0
  expect_line 3 "Enter LOTUS spreadsheet filespec : BUDGET"
  screen_text | grep -qx 'File contains  66 bytes\.' || fail "no size line"
  screen_text | grep -qx 'BUDGET             A1\.\.C12' || fail "no BUDGET line"
  screen_text | grep -qx 'TOTALS             D5\.\.F21' || fail "no TOTALS line"
  end_case
done

start_case "forty-column screen in a 50x25 pane" 50 25 tmux-256color
wait_for '^Enter LOTUS spreadsheet fil'
# The 79-column title wraps at column 40, so the prompt stands on line 4.
wait_for '^List Lotus\(tm\) Range Names$'
screen_text | grep -qE '^.{41,}' && fail "something drawn beyond column 40"
wait_cursor "36 4 1"
type_answer BUDGET
wait_for '< END OF LIST >'
wait_end 0
screen_text | grep -qx 'BUDGET             A1\.\.C12' || fail "no BUDGET line"
end_case

{
  worksheet_start
  for ((i = 1; i <= 40; i++)); do name_record "NAME$i" 0 $((i - 1)) 1 $((i - 1)); done
  worksheet_end
} >"$work/LONG.WKS"
# expect_whole_listing_kept: the pane's scrollback and screen together hold
# the second title screen and every line of the listing, once each and in
# order.
expect_whole_listing_kept() {
  local kept expected
  kept=$(tm capture-pane -p -S - -t app | grep -v '^$')
  expected=$(
    echo "List Lotus(tm) Range Names"
    echo "Enter LOTUS spreadsheet filespec : LONG"
    echo "File contains  1130 bytes."
    for ((i = 1; i <= 40; i++)); do printf 'NAME%-12s   A%d..B%d\n' "$i" "$i" "$i"; done
    echo "< END OF LIST >"
  )
  [[ $(sed -E 's/^(List Lotus\(tm\) Range Names) .*/\1/' <<<"$kept") == "$expected" ]] ||
    fail "the scrollback does not hold the listing once in order:$(printf '\n%s' "$kept")"
}

start_case "listing longer than the screen" 80 25 tmux-256color
wait_prompt
type_answer LONG
wait_for '< END OF LIST >'
wait_end 0
# The print area keeps its last 24 lines: names 22 to 40, two empty lines,
# the end line, and the empty line of the program's end.
expect_line 1 "NAME22             A22..B22"
expect_line 19 "NAME40             A40..B40"
expect_line 22 "< END OF LIST >"
wait_cursor "1 24 1"
expect_whole_listing_kept
end_case

# A taller terminal scrolls as a whole too: the model stays at the top, the
# lines below it stay empty.
start_case "listing longer than a 40-line terminal" 80 40 screen
wait_prompt
type_answer LONG
wait_for '< END OF LIST >'
wait_end 0
expect_line 1 "NAME22             A22..B22"
expect_line 22 "< END OF LIST >"
screen_text | sed -n '25,40p' | grep -q . && fail "something drawn below line 25"
wait_cursor "1 24 1"
expect_whole_listing_kept
end_case

{ worksheet_start; name_record $'\x1b[2J\x07OOPS' 0 0 0 0; name_record AFTER 1 1 1 1; worksheet_end; } >"$work/CONTROL.WKS"
start_case "name holding control bytes" 80 25 tmux-256color
wait_prompt
type_answer CONTROL
wait_for '< END OF LIST >'
wait_end 0
screen_text | grep -q '←\[2JOOPS' || fail "the control bytes are not shown as glyphs"
screen_line 1 | grep -qE "$TITLE" || fail "the screen was cleared: line 1 is [$(screen_line 1)]"
screen_text | grep -qx 'AFTER              B2\.\.B2' || fail "the name after it is missing"
end_case

for size in "39 25" "80 23"; do
  read -r width height <<<"$size"
  start_case "a ${width}x${height} terminal is too small" "$width" "$height" tmux-256color
  wait_end 1
  tm capture-pane -p -J -t app | grep -qx "wksnames: the terminal has $width columns and $height lines; it needs at least 40 columns and 24 lines" ||
    fail "no one-line message on a terminal too small"
  screen_text | grep -q 'List Lotus' && fail "the program started on a terminal too small"
  end_case
done

finish
