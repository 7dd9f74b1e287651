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

start_case "editing keys" 80 25 tmux-256color
wait_prompt
step "ABCDEF" 42 -l ABCDEF
step "ABCDEF" 40 Left Left
step "ABCDXF" 41 -l X                 # insert off: X replaces E
step "ABCDXF" 40 Left
step "ABCDXF" 40 IC                   # insert on
step "ABCDYXF" 41 -l Y                # Y goes in before X
step "ABCDYXF" 41 Home                # refused: nothing moves
step "ABCDYXF" 41 Up F1 C-Right C-Left
step "ABCDYXF" 43 End
step "ABCDYX" 42 BSpace
step "ABCDYX" 39 Left Left Left
step "ABCYX" 39 DC                    # delete: the rest moves left, the cursor stays
step "ABC" 39 C-End                   # cut from the cursor to the end
step "ABC☺" 40 C-NPage                # Ctrl+PageDown enters the character 1
step "" 36 Escape                     # Esc blanks the input and starts again
step "" 36 Right                      # nothing to move over
type_answer BUDGET
wait_for '< END OF LIST >'
wait_end 0
expect_line 3 "${PROMPT}BUDGET"
end_case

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
