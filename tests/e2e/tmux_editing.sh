# The line editor in a tmux pane: every editing key with the screen line and
# the cursor it leaves, insert mode, refused keys, wrapping at the right
# edge, and Esc; then the answer still opens the worksheet.
source "$(dirname "$0")/tmux_lib.bash"

PROMPT="Enter LOTUS spreadsheet filespec : "

# press KEYS... then wait until line 3 reads TEXT and the cursor is at COLUMN:
# step "TEXT" COLUMN KEY...
step() {
  local text=$1 column=$2
  shift 2
  tm send-keys -t app "$@"
  # capture-pane drops trailing blanks, and so does the pattern.
  wait_for "^$(printf '%s' "$PROMPT$text" | sed 's/ *$//; s/[][\.*^$()|+?{}]/\\&/g')\$" && wait_cursor "$column 3 1"
}

for term in tmux-256color screen; do
  start_case "editing keys, $term" 80 25 "$term"
  wait_prompt
  step "ABCDEF" 42 -l ABCDEF
  step "ABCDEF" 40 Left Left
  step "ABCDXF" 41 -l X                 # insert off: X replaces E
  step "ABCDXF" 40 Left
  step "ABCDXF" 40 IC                   # insert on
  step "ABCDYXF" 41 -l Y                # Y goes in before X
  tm send-keys -t app Home Up F1 C-Right C-Left C-Home   # all refused
  step "ABCDYZXF" 42 -l Z               # nothing moved, and insert is still on
  step "ABCDYZXF" 44 End
  step "ABCDYZX" 43 BSpace
  step "ABCDYZX" 40 Left Left Left
  step "ABCDZX" 40 DC                   # delete: the rest moves left, the cursor stays
  step "ABCD" 40 C-End                  # cut from the cursor to the end
  step "ABCD☺" 41 C-NPage               # Ctrl+PageDown enters the character 1
  step "" 36 Escape                     # Esc blanks the input and starts again
  step "Q" 37 -l Q
  step "Q" 36 Left
  step "Q" 37 Right
  step "" 36 Escape
  type_answer BUDGET
  wait_for '< END OF LIST >'
  wait_end 0
  expect_line 3 "${PROMPT}BUDGET"
  end_case
done

start_case "typing across the right edge" 80 25 tmux-256color
wait_prompt
tm send-keys -t app -l "$(printf 'W%.0s' {1..50})"
wait_for '^WWWWW$' && wait_cursor "6 4 1"
tm send-keys -t app Left Left Left Left Left Left
wait_cursor "80 3 1"
tm send-keys -t app -l Q
wait_for 'WWWWQ$' && wait_cursor "1 4 1"
tm send-keys -t app Escape
wait_cursor "36 3 1" && expect_line 4 ""
type_answer BUDGET
wait_for '< END OF LIST >'
wait_end 0
end_case

finish
