# Helpers for the end-to-end tests that run wksnames through pipes.
# Usage: source it with the program's path in $1; every test runs in a
# fresh temporary directory and checks that the program left it unchanged.

set -uo pipefail
WKSNAMES=$(realpath "$1")
failures=0
TITLE_PATTERN='^List Lotus\(tm\) Range Names {19}[0-9]{2}-[0-9]{2}-[0-9]{4}  [0-9]{2}:[0-9]{2}   WKSNAMES <KVB>$'

# le16 N: the two bytes of N, little-endian, as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }

# name_record NAME START_COLUMN START_ROW END_COLUMN END_ROW: a range-name record.
name_record() {
  local name=$1 i
  printf '\x0b\x00\x18\x00%s' "$name"
  for ((i = ${#name}; i < 16; i++)); do printf '\x00'; done
  printf "$(le16 "$2")$(le16 "$3")$(le16 "$4")$(le16 "$5")"
}
worksheet_start() { printf '\x00\x00\x02\x00\x04\x04'; }
worksheet_end() { printf '\x01\x00\x00\x00'; }
# number_cell COLUMN ROW: a NUMBER cell record holding 1.0.
number_cell() { printf "\\x0e\\x00\\x0d\\x00\\xff$(le16 "$1")$(le16 "$2")\\x00\\x00\\x00\\x00\\x00\\x00\\xf0\\x3f"; }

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
# standard input in the current directory and compares the whole transcript
# with EXPECTED_FILE, where a line "@TITLE@" stands for the title line.
run_case() {
  local name=$1 input=$2 expected_status=$3 expected=$4
  local before after status out
  before=$(snapshot)
  out=$(mktemp)
  printf '%b' "$input" | "$WKSNAMES" >"$out" 2>&1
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
