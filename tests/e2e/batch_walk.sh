#!/usr/bin/env bash
# Inputs other than FILE operands: -r walks with a symbolic link loop and a
# FIFO in the tree, lists from --files-from (NUL-separated, with line feeds
# in the names), and the order of the output under -j.
source "$(dirname "$0")/batch_lib.bash" "$@"

# json_files: the "file" of every object of the last run's output, one a line.
json_files() { python3 -c 'import json,sys; [print(json.loads(l)["file"]) for l in sys.stdin]' <"$work/.scratch/out"; }

mkdir -p tree/a/b tree/empty
make_budget tree/top.wks
make_budget tree/a/b/DEEP.WK1
make_budget "tree/a/no extension"
printf 'not a worksheet\n' >tree/a/README
: >tree/a/empty.wks
ln -s .. tree/a/b/loop
ln -s ../top.wks tree/a/link.wks
ln -s /nonexistent tree/a/dangling
mkfifo tree/a/fifo.wks

recursive_walk() {
  run -r -f json tree
  expect_status 0 && same "$err" "" && same "$(json_files | sort)" "tree/a/b/DEEP.WK1
tree/a/no extension
tree/top.wks"
}
check "-r: worksheets whatever their names; links, the FIFO and other files passed over" recursive_walk

recursive_text() {
  run -r tree/a/b
  expect_status 0 && same "$out" "$(make_budget /dev/stdout | "$WKSNAMES" - | sed 's|^|tree/a/b/DEEP.WK1: |')"
}
check "-r: text lines name their files" recursive_text

named_foreign_file_with_r() {
  run -r tree/a/README tree
  expect_status 1 && same "$err" "wksnames: tree/a/README: not a worksheet (ASCII text)"
}
check "-r: a file named on the command line that is not a worksheet is an error" named_foreign_file_with_r

mkdir list
make_budget $'list/new\nline.wks'
make_budget 'list/plain.wks'
make_budget $'list/tab\there.wks'
listed_before=$(snapshot)

null_separated_list() {
  find list -type f -print0 | sort -z >.scratch/list
  "$WKSNAMES" -0 --files-from=- -f json <.scratch/list >.scratch/out 2>.scratch/err
  status=$? err=$(cat .scratch/err)
  expect_status 0 && same "$err" "" && same "$(python3 -c 'import json,sys; print(repr([json.loads(l)["file"] for l in sys.stdin]))' <.scratch/out)" \
    "['list/new\\nline.wks', 'list/plain.wks', 'list/tab\\there.wks']"
}
check "-0 --files-from=-: file names with line feeds, from find -print0" null_separated_list

line_list() {
  printf 'list/plain.wks\n\n\nBUDGET-NONE\nlist/plain.wks' >.scratch/list
  run --files-from=.scratch/list
  expect_status 1 && same "$out" "$(printf 'list/plain.wks: %s\n' "SALES              A1..C12" "COSTS              B5..AA100" \
    "TOTAL2026          IV2048..IV2048" "SALES              A1..C12" "COSTS              B5..AA100" "TOTAL2026          IV2048..IV2048")" &&
    same "$err" "wksnames: BUDGET-NONE: No such file or directory"
}
check "--files-from=LIST: one name a line, empty lines ignored" line_list

list_with_r() {
  find tree -type f -print0 | "$WKSNAMES" -r -0 --files-from=- -f json >.scratch/out 2>.scratch/err
  status=$? err=$(cat .scratch/err)
  expect_status 0 && same "$(json_files | sort)" "tree/a/b/DEEP.WK1
tree/a/no extension
tree/top.wks" && same "$err" ""
}
check "-r --files-from: entries that are no worksheet are passed over, as in a walk" list_with_r

unreadable_directory() {
  mkdir -p .scratch/locked/inner .scratch/open
  make_budget .scratch/locked/inner/L.WKS
  make_budget .scratch/open/O.WKS
  chmod 0 .scratch/locked
  chmod 755 "$work" "$work/.scratch" .scratch/open
  chmod 644 .scratch/open/O.WKS
  # Root reads every directory: the program runs as nobody where it can.
  local as=()
  if [[ $(id -u) == 0 ]]; then
    command -v setpriv >/dev/null || { echo "  (root, and no setpriv: skipped)"; return 0; }
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
  "${as[@]}" "$WKSNAMES" -r .scratch >.scratch/out 2>.scratch/err
  status=$? err=$(cat .scratch/err) out=$(cat .scratch/out)
  chmod 700 "$work" "$work/.scratch"
  chmod 755 .scratch/locked
  expect_status 1 && same "$err" "wksnames: .scratch/locked: Permission denied" &&
    same "$(grep -c '^.scratch/open/O.WKS: ' <<<"$out")" 3
}
check "-r: a directory that cannot be read is reported, the walk goes on" unreadable_directory

missing_list() {
  run --files-from=NONE.LIST
  expect_status 1 && same "$err" "wksnames: NONE.LIST: No such file or directory"
}
check "a list that is not there" missing_list

order_under_jobs() {
  local i
  mkdir -p .scratch/many
  for ((i = 0; i < 400; i++)); do
    { worksheet_start; name_record "N$i" $((i % 256)) "$i" $((i % 256)) $((i + 1)); worksheet_end; } >.scratch/many/$i.wks
  done
  for ((i = 0; i < 400; i++)); do echo ".scratch/many/$i.wks"; done >.scratch/list
  "$WKSNAMES" -j 1 -f json --files-from=.scratch/list >.scratch/order1
  "$WKSNAMES" -j 8 -f json --files-from=.scratch/list >.scratch/eight
  [[ $(wc -l <.scratch/order1) == 400 ]] && cmp -s .scratch/order1 .scratch/eight &&
    same "$(head -c 40 .scratch/eight)" '{"file":".scratch/many/0.wks","size":38,'
}
check "-j 8 keeps the input order of -j 1" order_under_jobs

nul_in_a_line_list() {
  # find -print0 read without -0: the first entry holds a NUL, a slip of the command line.
  printf 'list/plain.wks\0list/plain.wks\0' | "$WKSNAMES" --files-from=- >.scratch/out 2>.scratch/err
  status=${PIPESTATUS[1]} err=$(cat .scratch/err)
  expect_status 2 && same "$err" "wksnames: -: line 1 holds a NUL byte (use -0 for NUL-separated lists)" &&
    same "$(cat .scratch/out)" "" || return 1
  # Later in a list of lines: that entry is refused, the others read.
  printf 'list/plain.wks\nlist/pl\0ain.wks\nlist/plain.wks\n' | "$WKSNAMES" --files-from=- >.scratch/out 2>.scratch/err
  status=${PIPESTATUS[1]} err=$(cat .scratch/err)
  expect_status 1 && same "$err" "wksnames: -: line 2 holds a NUL byte (use -0 for NUL-separated lists)" &&
    same "$(grep -c SALES .scratch/out)" 2
}
check "a NUL in a list of lines: a slip at first (status 2), a refused entry after (status 1)" nul_in_a_line_list

r_alone_walks_here() {
  out=$(cd tree/a/b && "$WKSNAMES" -r 2>&1)
  status=$?
  expect_status 0 && [[ $(head -n 1 <<<"$out") == "./DEEP.WK1: SALES "* ]]
}
check "-r with no DIR walks the current directory" r_alone_walks_here

follow_links() {
  run -r -L -f json tree
  expect_status 0 && same "$err" "" && same "$(json_files | sort)" "tree/a/b/DEEP.WK1
tree/a/link.wks
tree/a/no extension
tree/top.wks"
}
check "-L follows links in a walk, and not the one back up the tree" follow_links

stable_order() {
  local first second name
  mkdir -p .scratch/made-a .scratch/made-b
  for name in b.wk1 A.wks c/d.wks Z.wk1 a.wks c/B.wks; do
    mkdir -p ".scratch/made-a/$(dirname "$name")" && make_budget ".scratch/made-a/$name"
  done
  for name in c/B.wks a.wks Z.wk1 c/d.wks A.wks b.wk1; do
    mkdir -p ".scratch/made-b/$(dirname "$name")" && make_budget ".scratch/made-b/$name"
  done
  first=$(cd .scratch/made-a && "$WKSNAMES" -r -j 4 . | cut -d: -f1 | uniq)
  second=$(cd .scratch/made-b && "$WKSNAMES" -r -j 4 . | cut -d: -f1 | uniq)
  rm -rf .scratch/made-a .scratch/made-b
  same "$first" "$second" && same "$first" "./A.wks
./Z.wk1
./a.wks
./b.wk1
./c/B.wks
./c/d.wks"
}
check "a walk lists in bytewise order of names, whatever order the tree was made in" stable_order

verbose_and_quiet() {
  run -r -v tree BUDGET-NONE
  expect_status 1 && same "$(tail -n 1 <<<"$err")" \
    "wksnames: 3 files read, 9 names; passed over: 2 not worksheets, 3 links not followed, 1 special file; 1 failure" || return 1
  run -r -q tree BUDGET-NONE tree/a/README
  expect_status 1 && same "$err" "" && same "$(wc -l <<<"$out")" 9
}
check "--verbose ends with what was read and passed over; --quiet says nothing, its status says it" verbose_and_quiet

completion_scripts() {
  local completion=${WKSNAMES%/*}/completion
  [[ -f $completion/wksnames ]] || { echo "  no $completion/wksnames"; return 1; }
  bash -c "source '$completion/wksnames' && complete -p wksnames" | grep -q -- '-F _wksnames wksnames$' || return 1
  same "$(bash -c "source '$completion/wksnames'; COMP_WORDS=(wksnames --form); COMP_CWORD=1; _wksnames; echo \${COMPREPLY[*]}")" \
    "--format" || return 1
  same "$(bash -c "source '$completion/wksnames'; COMP_WORDS=(wksnames -f j); COMP_CWORD=2; _wksnames; echo \${COMPREPLY[*]}")" "json" || return 1
  # The other shells read theirs without a fault, where they are installed.
  if command -v zsh >/dev/null; then zsh -n "$completion/_wksnames" || return 1; fi
  if command -v fish >/dev/null; then fish -n "$completion/wksnames.fish" || return 1; fi
}
check "the completion of bash loads and completes options and their values" completion_scripts

check "the directories are unchanged" same "$(snapshot)" "$listed_before"
finish
