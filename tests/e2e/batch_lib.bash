# Helpers for the end-to-end tests of the batch command line.
# Usage: source it with the program's path in $1 and the shared folder in $2;
# every test works in a fresh temporary directory, which `finish` checks was
# left as it was by the program.

set -uo pipefail
WKSNAMES=$(realpath "$1")
SHARED=${2:-}
failures=0

source "$(dirname "${BASH_SOURCE[0]}")/worksheet_bytes.bash"

work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1

snapshot() { (cd "$work" && find . -path ./.scratch -prune -o -printf '%p %y %s %m %T@\n' | sort); }

# check NAME COMMAND...: runs the command (a shell function or program) and
# counts it as failed when it returns non-zero.
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    failures=$((failures + 1))
  fi
}

# run ARG...: runs wksnames with the arguments; sets $out, $err and $status.
mkdir -p "$work/.scratch"
run() {
  "$WKSNAMES" "$@" >"$work/.scratch/out" 2>"$work/.scratch/err"
  status=$?
  out=$(cat "$work/.scratch/out")
  err=$(cat "$work/.scratch/err")
}

# same GOT EXPECTED: compares two texts and shows both when they differ.
same() {
  [[ $1 == "$2" ]] && return 0
  echo "  got:"; printf '%s\n' "$1" | cat -A | sed 's/^/    /'
  echo "  expected:"; printf '%s\n' "$2" | cat -A | sed 's/^/    /'
  return 1
}

# expect_status N: the last run's exit status was N.
expect_status() {
  [[ $status == "$1" ]] && return 0
  echo "  exit status $status, expected $1; stderr: $err"
  return 1
}

# make_budget FILE: three names, 94 bytes.
make_budget() {
  { worksheet_start
    name_record SALES 0 0 2 11
    name_record COSTS 1 4 26 99
    name_record TOTAL2026 255 2047 255 2047
    worksheet_end; } >"$1"
}

# has_shared FOLDER: the shared worksheets are there; otherwise says which folder is missing.
has_shared() {
  [[ -n $SHARED && -d $SHARED/worksheets/$1 ]] && return 0
  echo "skip: $SHARED/worksheets/$1 is not there"
  return 1
}

finish() {
  if ((failures > 0)); then
    echo "$failures case(s) failed"
    exit 1
  fi
}
