# Reading a program file (prog.txt) in the check scripts of whole-program
# cases: objects are found by their records and followed through INP, DEP
# and GTE, so a check does not depend on object numbers.
#   source "$TESTS_DIR/program_file.sh"
#   a=$(objects_with NAM:a)            object numbers with that exact record
#   records "$a" INP                   the values of its INP records, in order
#   web_block                          the web records with their empty lines
#   expect_web_block "$file"           the web block must hold exactly these bytes
#   expect_eq "what" "$got" "$want"    prints a line and fails the check on a mismatch
PROGRAM_FILE=${PROGRAM_FILE:-prog.txt}
check_failed=0

# The object numbers ("0x0012") of the blocks holding the record $1, in file order.
objects_with() {
  awk -v rec="$1" '/^OBJ:/ { obj = substr($0, 5) } obj != "" && $0 == rec { print obj }' "$PROGRAM_FILE"
}

# The values of the records tagged $2 in the block of object $1, in order.
records() {
  awk -v obj="$1" -v tag="$2:" '
    /^OBJ:/ { inside = (substr($0, 5) == obj); next }
    /^$/ { inside = 0 }
    inside && index($0, tag) == 1 { print substr($0, length(tag) + 1) }' "$PROGRAM_FILE"
}

# The web block: every line after the three header lines up to the first
# configuration record (an empty block is no line at all).
web_block() { awk 'NR > 3 && /^(LOG|BRK):/ { exit } NR > 3 { print }' "$PROGRAM_FILE"; }

# The TYP of object $1.
type_of() { records "$1" TYP; }

expect_eq() {
  if [ "$2" != "$3" ]; then
    echo "$1: got '$2', expected '$3'"
    check_failed=1
  fi
}

# Fails the check unless the web block holds exactly the bytes of file $1.
expect_web_block() {
  if ! cmp -s <(web_block) "$1"; then
    echo "web block differs from $1:"
    web_block | head -40
    check_failed=1
  fi
}

# Ends the check with the verdict.
finish() { exit "$check_failed"; }
