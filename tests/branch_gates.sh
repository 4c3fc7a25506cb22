# Checks a program file: no object of a kind that is never gated (the kinds
# of never_gated_kinds.txt) carries a GTE record, and no if or else object
# (TYP 0x0019, 0x002f) lists such an object as a dependent.
#   bash branch_gates.sh FILE     prints each offending block, exits 1 on any
awk '
  # Kinds and object numbers are compared as the records write them.
  FNR == NR { if ($0 ~ /^[0-9]+$/) never[sprintf("0x%04x", $0)] = 1; next }
  /^OBJ:/ { own = substr($0, 5); next }
  /^TYP:/ { kind[own] = substr($0, 5); next }
  /^GTE:/ { gated[own] = 1; next }
  /^DEP:/ { deps[own] = deps[own] " " substr($0, 5); next }
  END {
    bad = 0
    for (o in kind) {
      if ((kind[o] in never) && (o in gated)) {
        printf "object %s (TYP %s) carries a gate\n", o, kind[o]
        bad = 1
      }
      if (kind[o] != "0x0019" && kind[o] != "0x002f") continue
      n = split(deps[o], list, " ")
      for (i = 1; i <= n; i++) {
        if ((list[i] in kind) && (kind[list[i]] in never)) {
          printf "object %s (TYP %s) lists object %s (TYP %s) as a dependent\n", o, kind[o], list[i], kind[list[i]]
          bad = 1
        }
      }
    }
    exit bad
  }
' "$(dirname "$0")/never_gated_kinds.txt" "$1"
