# Signals in a tmux pane: Ctrl-C at the prompt and during the title pause,
# keys typed during the pause, Ctrl-Z and fg at the prompt, and the
# terminating signals; the terminal settings and the cursor come back
# after each.
source "$(dirname "$0")/tmux_lib.bash"

start_case "Ctrl-C at the prompt" 80 25 tmux-256color
wait_prompt
tm send-keys -t app -l BUD
wait_cursor "39 3 1"
tm send-keys -t app C-c
wait_for '^\*Break\*$'
wait_end 3
expect_line 4 "*Break*"
end_case

start_case "Ctrl-C during the title pause" 80 25 tmux-256color
wait_for 'Press Ctrl PrtSc keys to send output to printer\.\.\.\.'
tm send-keys -t app C-c
wait_for '^\*Break\*$'
wait_end 3
# The pause ended at once: the first title screen is still there.
expect_line 3 "Press Ctrl PrtSc keys to send output to printer...."
screen_text | grep -q 'Enter LOTUS' && fail "the prompt was shown after the break"
end_case

start_case "keys typed during the pause answer the prompt" 80 25 screen
wait_for 'Press Ctrl PrtSc keys to send output to printer\.\.\.\.'
type_answer BUDGET
wait_for '< END OF LIST >'
wait_end 0
expect_line 3 "Enter LOTUS spreadsheet filespec : BUDGET"
end_case

start_shell_case "Ctrl-Z and fg at the prompt" 80 25 tmux-256color
wait_for '^\$'
# A script, so that the shell waits for all of it through the stop.
printf '%s\n' "stty -g >stty.before" "'$WKSNAMES'" 's=$?' "stty -g >stty.after" 'echo $s >status' >"$work/job.sh"
type_answer "bash job.sh"
wait_prompt
tm send-keys -t app -l BUD
wait_cursor "39 3 1"
tm send-keys -t app C-z
wait_for 'Stopped'
[[ $(cursor) == *" 1" ]] || fail "the cursor is hidden while the program is stopped"
type_answer "stty -g >stty.stopped"
deadline=$((SECONDS + 10))
while [[ ! -s $work/stty.stopped ]] && ((SECONDS < deadline)); do sleep 0.05; done
cmp -s "$work/stty.before" "$work/stty.stopped" || fail "the terminal settings were not given back on Ctrl-Z"
type_answer fg
# The whole screen is drawn again, with the typed text and the cursor after it.
wait_for '^Enter LOTUS spreadsheet filespec : BUD$' && wait_cursor "39 3 1"
screen_text | grep -q 'Stopped' && fail "the screen was not redrawn after fg"
type_answer GET
wait_for '< END OF LIST >'
wait_end 0
expect_line 3 "Enter LOTUS spreadsheet filespec : BUDGET"
end_case

start_case "resize at the prompt" 80 25 tmux-256color
wait_prompt
tm send-keys -t app -l BUD
wait_cursor "39 3 1"
tm resize-window -t app -x 100 -y 30
wait_for '^Enter LOTUS spreadsheet filespec : BUD$' && wait_cursor "39 3 1"
type_answer GET
wait_for '< END OF LIST >'
wait_end 0
end_case

start_case "stopped and continued from outside at the prompt" 80 25 tmux-256color
wait_prompt
tm send-keys -t app -l BUD
wait_cursor "39 3 1"
program_pid=$(pgrep -P "$(tm display -p -t app '#{pane_pid}')")
kill -STOP "$program_pid"
kill -CONT "$program_pid"
type_answer GET
wait_for '< END OF LIST >'
wait_end 0
expect_line 3 "Enter LOTUS spreadsheet filespec : BUDGET"
end_case

for signal in TERM HUP QUIT; do
  start_case "SIG$signal at the prompt" 80 25 tmux-256color
  wait_prompt
  tm send-keys -t app -l BUD
  wait_cursor "39 3 1"
  shell_pid=$(tm display -p -t app '#{pane_pid}')
  program_pid=$(pgrep -P "$shell_pid")
  kill -s "$signal" "$program_pid"
  wait_end $((128 + $(kill -l "$signal")))
  # The shell's next output starts a line of its own; the screen stays.
  wait_cursor "1 4 1"
  expect_line 3 "Enter LOTUS spreadsheet filespec : BUD"
  end_case
done

start_case "a closed standard input in a terminal" 80 25 tmux-256color "<&-"
wait_for '^\*Break\*$' 15
wait_end 3
expect_line 3 "Enter LOTUS spreadsheet filespec :"
end_case

finish
