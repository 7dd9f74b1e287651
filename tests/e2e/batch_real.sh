#!/usr/bin/env bash
# The batch command line on the real worksheets of ../shared: --scan=bytes
# lists what the dialogue lists, the record walk finds each format's names,
# and -r over the folders reads every worksheet and passes over the notes.
source "$(dirname "$0")/batch_lib.bash" "$@"

# dialogue_listing FILE: the listing lines of the dialogue's transcript for
# FILE, which it opens under a short DOS name in a directory of its own.
dialogue_listing() {
  local directory
  directory=$(mktemp -d -p "$work/.scratch")
  ln -s "$1" "$directory/SHEET.WKS"
  (cd "$directory" && printf 'SHEET\n' | "$WKSNAMES" 2>&1) |
    awk '/^File contains / { on = 1; skip = 2; next }
         on && skip > 0 { skip--; next }
         on && /^< END OF LIST >$/ { exit }
         on { lines[n++] = $0 }
         END { while (n > 0 && lines[n - 1] == "") n--; for (i = 0; i < n; i++) print lines[i] }'
}

bytes_scan_as_the_dialogue() {
  local file name ok=0
  local -a files=("$SHARED"/worksheets/real/*.* "$SHARED"/worksheets/newer/*)
  files=("${files[@]/*SOURCES.md/}")
  # The dialogue's title pause takes its seconds: all files at once.
  for file in "${files[@]}"; do
    [[ -n $file ]] || continue
    name=$(basename "$file")
    dialogue_listing "$file" >"$work/.scratch/$name.dialogue" &
    "$WKSNAMES" --scan=bytes "$file" >"$work/.scratch/$name.batch" 2>&1 &
  done
  wait
  python3 - "$work/.scratch" "${files[@]}" <<'PY' || ok=1
import os, re, sys
# The code page 437 glyphs of the control bytes 01 to 1F.
control_glyphs = set("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")
range_pattern = re.compile(r"[A-Z]+-?[0-9]+\.\.[A-Z]+-?[0-9]+$")
failed = False
for path in filter(None, sys.argv[2:]):
    name = os.path.basename(path)
    dialogue = open(f"{sys.argv[1]}/{name}.dialogue", encoding="utf-8").read()
    batch = open(f"{sys.argv[1]}/{name}.batch", encoding="utf-8").read()
    if dialogue == batch:
        continue
    # A control byte in a name acts on the dialogue's screen, a line feed or
    # a form feed breaking its line; the batch line shows its glyph instead.
    # There the ranges, in their order, must be the same.
    ranges = lambda text: [m.group(0) for line in text.splitlines() if (m := range_pattern.search(line))]
    if control_glyphs & set(batch) and ranges(dialogue) == ranges(batch) and ranges(batch):
        print(f"  {name}: a name holds control bytes; the ranges are the same")
        continue
    print(f"  {name} differs:\n--- dialogue\n{dialogue}--- batch\n{batch}")
    failed = True
sys.exit(failed)
PY
  return $ok
}

records_walk() {
  run -f json "$SHARED"/worksheets/real/*.{WKS,WK1,wks} "$SHARED"/worksheets/newer/*
  expect_status 0 || return 1
  python3 - "$work/.scratch/out" <<'PY'
import json, os, sys
objects = {os.path.basename(o["file"]): o for o in map(json.loads, open(sys.argv[1], encoding="utf-8"))}
expected = {  # file: (format, names), as real/SOURCES.md counts them
    "LESNA_1.WKS": ("WKS", 0), "LESNB_1.WKS": ("WKS", 4), "LESND_1.WKS": ("WKS", 4), "LESNE_1.WKS": ("WKS", 3),
    "SIMPLE.WKS": ("WKS", 0), "KSBASE.WK1": ("WK1", 9), "PEYNEVAL.WK1": ("WK1", 19), "PF.WK1": ("WK1", 0),
    "KSBASE.WQ1": ("WQ1", 9), "KSBASE.WQ2": ("WQ2", 10), "SOURCE.WQ2": ("WQ2", 10), "PEYTREND.WK3": ("WK3", 0),
    "testLotus123-lotusftp.wk4": ("WK4", 0), "testLotus123-lotusftp.123": ("123", 1),
}
for name, (format, count) in expected.items():
    got = objects[name]
    assert got["format"] == format and len(got["names"]) == count, (name, got)
assert objects["testLotus123-lotusftp.123"]["names"] == [{"name": "DATABASE", "first": "A:A1", "last": "A:T48"}]
assert sum(o["first"] is None for o in objects["SOURCE.WQ2"]["names"]) == 5, objects["SOURCE.WQ2"]
assert all("error" not in o for o in objects.values())
PY
}

recursive_over_the_folders() {
  run -r -f json -j 4 "$SHARED/worksheets"
  expect_status 0 && same "$err" "" || return 1
  python3 - "$work/.scratch/out" <<'PY'
import json, sys
files = sorted(json.loads(line)["file"].rsplit("/", 1)[1] for line in open(sys.argv[1], encoding="utf-8"))
assert len(files) == 27 and "SOURCES.md" not in files, files
PY
}

if has_shared real && has_shared newer; then
  check "--scan=bytes lists what the dialogue lists, file by file" bytes_scan_as_the_dialogue
  check "the record walk: each file's format and its names" records_walk
  check "-r over the shared worksheets: every worksheet, not the notes" recursive_over_the_folders
fi
finish
