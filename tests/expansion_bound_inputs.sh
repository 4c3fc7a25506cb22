# Inputs that expand to exactly the bound of expanded text (64 MiB, every
# line counting its characters and 32) plus EXTRA characters, for the cases
# of that bound: sourced by a case's setup in its temporary directory.
bound=$((64 * 1024 * 1024))

# count FILE: what the lines of FILE count (a final line end leaves one more,
# empty, line).
count() {
  local n
  n=$(LC_ALL=C awk '{ n += length($0) + 32 } END { print n + 0 }' "$1")
  [ -n "$(tail -c 1 "$1")" ] || n=$((n + 32))
  echo "$n"
}

# lines K LENGTH LAST: K comment lines of LENGTH characters, each with its
# line end, then one of LAST characters without (LAST at least 2).
lines() {
  LC_ALL=C awk -v k="$1" -v n="$2" -v last="$3" 'BEGIN {
    full = "//"; while (length(full) < n) full = full "c"; full = substr(full, 1, n)
    for (i = 0; i < k; i++) print full
    end = "//"; while (length(end) < last) end = end "c"; printf "%s", substr(end, 1, last) }'
}

# The configuration includes big.txt, whose lines fill the bound; no
# [Kelbox] section follows.
include_inputs() {
  local extra=$1 left full=1024 k i
  printf '#include big.txt' > cfg.txt
  left=$((bound - $(count cfg.txt) + extra))
  k=$((left / (full + 32) - 1))
  lines "$k" "$full" $((left - k * (full + 32) - 32)) > big.txt
}

# 64 calls in [Macros] of a macro of 1,000 lines of 1,000 characters; a
# comment line of the configuration fills the rest. No [Kelbox] section.
macros_section_inputs() {
  local extra=$1 i used
  { echo ':begin Big(v)'; lines 1000 1000 4 | sed '$s/.*/:end/'; } > lib.txt
  { printf '[MacroLibs]\nlib.txt\n[Macros]\n'; for ((i = 0; i < 64; i++)); do echo 'Big(1)'; done; } > cfg.txt
  used=$(( $(count cfg.txt) - 32 + $(count lib.txt) + 64 * 1000 * (1000 + 32) ))
  lines 0 0 $((bound - used - 32 + extra)) >> cfg.txt
}

# One call of a macro in a statement; the macro library begins with comment
# lines that fill the rest.
statement_inputs() {
  local extra=$1 i used full=1024 left k
  printf '[MacroLibs]\nlib.txt\n[Kelbox]\na = 1\nx = Big(a)\n[Output]\nprog.txt\n' > cfg.txt
  { echo ':begin Big(v)'; lines 100 1000 2; printf '\n:return v + 1\n:end'; } > macro.txt
  # The expansion: 100 comment lines, one of "//" and " a + 1".
  used=$(( $(count cfg.txt) + $(count macro.txt) + 100 * (1000 + 32) + 2 + 32 + 6 + 32 ))
  left=$((bound - used + extra))
  k=$((left / (full + 32) - 1))
  { lines "$k" "$full" $((left - k * (full + 32) - 32)); echo; cat macro.txt; } > lib.txt
  rm macro.txt
}
