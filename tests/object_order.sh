# Checks a program file: in every object block that is neither a message-out
# object (TYP:0x000f) nor an action call, every DEP number is greater than
# the block's own number, so each object runs before its dependents.
#   bash object_order.sh FILE     prints each offending block, exits 1 on any
awk '
  BEGIN {
    # The action kinds, which stand directly before their last dependent.
    n = split("8 33 35 37 44 45 46 50 54 55 77 82 84 88 94 97 99 100 102 105 112 113 " \
              "122 123 126 127 129 135 140 141 143 144 146 148 149 154 155 156", kinds, " ")
    for (i = 1; i <= n; i++) action[kinds[i]] = 1
    for (i = 0; i < 16; i++) digit[substr("0123456789abcdef", i + 1, 1)] = i
    bad = 0
  }
  function hex(text,   v, i) {
    text = tolower(text)
    sub(/^0x/, "", text)
    v = 0
    for (i = 1; i <= length(text); i++) v = v * 16 + digit[substr(text, i, 1)]
    return v
  }
  function finish_block(   i) {
    if (own == "" || kind == 15 || (kind in action)) return
    for (i = 1; i <= ndeps; i++) {
      if (deps[i] <= own) {
        printf "object %d (TYP %d) has dependent %d in front of it\n", own, kind, deps[i]
        bad = 1
      }
    }
  }
  /^OBJ:0x/ { finish_block(); own = hex(substr($0, 5)); kind = -1; ndeps = 0; next }
  /^TYP:0x/ { kind = hex(substr($0, 5)); next }
  /^DEP:0x/ { deps[++ndeps] = hex(substr($0, 5)); next }
  END { finish_block(); exit bad }
' "$1"
