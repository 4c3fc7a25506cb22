# Checks a program file: no object of a kind that is never gated (the kinds
# of never_gated_kinds.txt) carries a GTE record, and no if or else object
# (TYP 0x0019, 0x002f) lists such an object as a dependent.
#   bash branch_gates.sh FILE     prints each offending block, exits 1 on any
awk '
  function hex(text,   v, i) {
    text = tolower(text)
    sub(/^0x/, "", text)
    v = 0
    for (i = 1; i <= length(text); i++) v = v * 16 + digit[substr(text, i, 1)]
    return v
  }
  BEGIN { for (i = 0; i < 16; i++) digit[substr("0123456789abcdef", i + 1, 1)] = i; bad = 0 }
  FNR == NR { if ($0 ~ /^[0-9]+$/) never[$0 + 0] = 1; next }
  /^OBJ:0x/ { own = hex(substr($0, 5)); next }
  /^TYP:0x/ { kind[own] = hex(substr($0, 5)); next }
  /^GTE:0x/ { gated[own] = 1; next }
  /^DEP:0x/ { deps[own] = deps[own] " " hex(substr($0, 5)); next }
  END {
    for (o in kind) {
      if ((kind[o] in never) && (o in gated)) {
        printf "object %d (TYP %d) carries a gate\n", o, kind[o]
        bad = 1
      }
      if (kind[o] != 25 && kind[o] != 47) continue
      n = split(deps[o], list, " ")
      for (i = 1; i <= n; i++) {
        if ((list[i] in kind) && (kind[list[i]] in never)) {
          printf "object %d (TYP %d) lists object %d (TYP %d) as a dependent\n", o, kind[o], list[i], kind[list[i]]
          bad = 1
        }
      }
    }
    exit bad
  }
' "$(dirname "$0")/never_gated_kinds.txt" "$1"
