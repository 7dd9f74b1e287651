#!/usr/bin/env bash
# Every example with its output in README.md and the manual page, of either
# face, gives that output, and the README's many-machines recipes, run here on a local
# tree with xargs and GNU parallel, merge into the same set of JSON objects
# as one run over the tree.
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/tests/e2e/batch_lib.bash" "$@"

# The program as `wksnames` on the PATH of the examples.
mkdir -p .scratch/bin
ln -s "$WKSNAMES" .scratch/bin/wksnames
export PATH="$work/.scratch/bin:$PATH"

# examples FILE: prints the examples of the file as NUL-separated pairs:
# directory, command, expected output.
examples() {
  python3 - "$1" "$top" <<'PY'
import re, sys
path, top = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8").read()
if path.endswith(".md"):
    blocks = re.findall(r"```console\n(.*?)```", text, re.S)
    directory = top
else:
    section = text.split(".SH EXAMPLES", 1)[1]
    blocks = [re.sub(r"\\-", "-", b).replace("\\e", "\\").replace("\\&", "") for b in re.findall(r"\.nf\n(.*?)\.fi", section, re.S)]
    directory = top + "/examples"
for block in blocks:
    command, output = None, []
    for line in block.splitlines() + ["$ "]:
        if line.startswith("$ "):
            if command and output:
                sys.stdout.write(f"{directory}\0{command}\0" + "\n".join(output) + "\0")
            command, output = line[2:], []
        else:
            output.append(line)
PY
}

# run_examples FILE: runs each example with its output and compares.
run_examples() {
  local directory command expected got ok=0 count=0
  while IFS= read -r -d '' directory && IFS= read -r -d '' command && IFS= read -r -d '' expected; do
    command=${command//.\/scripts\/run/wksnames}
    got=$(cd "$directory" && bash -c "$command" 2>&1 | tr -d '\r')
    count=$((count + 1))
    if [[ $got != "$expected" ]]; then
      echo "  \$ $command"
      same "$got" "$expected"
      ok=1
    fi
  done < <(examples "$1")
  ((count >= 4)) || { echo "  only $count examples with output found in $1"; ok=1; }
  return $ok
}

examples_before=$(cd "$top/examples" && find . -printf '%p %s %T@\n' | sort)
check "the README's examples" run_examples "$top/README.md"
check "the manual page's examples" run_examples "$top/doc/wksnames.1"
check "examples/ is unchanged" same "$(cd "$top/examples" && find . -printf '%p %s %T@\n' | sort)" "$examples_before"

# A tree for the recipes: worksheets at every level, files that are none.
mkdir -p archive/one/deeper archive/two "archive/three with blanks"
make_budget archive/TOP.WKS
for i in $(seq 1 30); do
  make_budget "archive/one/F$i.WKS"
  make_budget "archive/two/G$i"
  make_budget "archive/three with blanks/H $i.wk1"
done
make_budget $'archive/one/deeper/new\nline.wks'
printf 'notes\n' >archive/one/README
before=$(snapshot)

# recipe NUMBER: the README's many-machines recipe of that number, for the tree here.
recipe() {
  python3 - "$top/README.md" "$1" "$work/archive" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
block = re.search(r"### Many machines\n.*?```\n(.*?)```", text, re.S).group(1)
recipes = [r for r in re.split(r"\n(?=#)", block.strip()) if "find /archive" in r]
print(recipes[int(sys.argv[2])].replace("/archive", sys.argv[3]).replace("--block 1M", "--block 300"))
PY
}

same_objects_as_one_run() {
  local number=$1 script
  script=$(recipe "$number") || return 1
  [[ $script == *"find $work/archive"* ]] || { echo "  no recipe $number in README.md"; return 1; }
  (cd .scratch && HOME=$work/.scratch bash -c "$script" 2>"$work/.scratch/err") || { cat .scratch/err; return 1; }
  "$WKSNAMES" -r -f json --no-progress "$work/archive" >.scratch/one-run.jsonl
  python3 - .scratch/names.jsonl .scratch/one-run.jsonl <<'PY' || return 1
import json, sys
merged = sorted(json.dumps(json.loads(l), sort_keys=True) for l in open(sys.argv[1], encoding="utf-8"))
one = sorted(json.dumps(json.loads(l), sort_keys=True) for l in open(sys.argv[2], encoding="utf-8"))
assert len(one) == 92, len(one)
assert merged == one, (len(merged), len(one))
PY
  rm -f .scratch/names.jsonl
}
check "the xargs recipe merges into one run's objects" same_objects_as_one_run 0
check "the GNU parallel recipe merges into one run's objects" same_objects_as_one_run 1
check "the tree is unchanged" same "$(snapshot)" "$before"
finish
