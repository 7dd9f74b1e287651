# Worksheet records as bytes, for the end-to-end tests to write their own
# small worksheets with printf.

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
