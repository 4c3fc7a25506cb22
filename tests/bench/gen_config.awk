# Writes a synthetic configuration, deterministic from a seed.
#   awk -v seed=S -v n=N -v m=M -v cfg=FILE -v esf=FILE -v lines=FILE -f gen_config.awk
# n statements in [Kelbox]: literal assignments of several types, copies of
# earlier variables and reads of the m group addresses that `esf` (an ESF
# export) declares. `lines` receives the statement lines alone (for the
# parse-only baseline). Own Park-Miller generator: same output on every awk.
# unique=1 gives every literal a new value (each one becomes its own
# constant) and reads each group address once, first: the largest-program
# case.
function rnd(k) { state = (state * 16807) % 2147483647; return state % k }
function addr(i) { return int(i / 2048) % 16 "/" int(i / 256) % 8 "/" i % 256 }
BEGIN {
  state = seed % 2147483646 + 1
  printf "" > esf
  for (i = 0; i < m; i++)
    printf "Bench.Raum %d.%s\tG%d\tEIS 1 'Schalten' (1 Bit)\tLow\r\n", int(i / 256), addr(i), i >> esf
  close(esf)
  split("u08 u16 u32 s16 f16", types, " ")
  printf "[Kelbox]\n" > cfg
  printf "" > lines
  ga = 0
  for (i = 0; i < n; i++) {
    if (unique && i < m) line = sprintf("v%d = \"G%d-%s\"", i, i, addr(i))
    else if (unique) line = sprintf("v%d = %du32", i, 100000 + i)
    else {
      r = rnd(100)
      if (i > 0 && r < 30) line = sprintf("v%d = v%d", i, rnd(i))
      else if (m > 0 && r < 45) line = sprintf("v%d = \"G%d-%s\"", i, ga % m, addr(ga % m))
      else {
        t = types[rnd(5) + 1]
        if (t == "f16") line = sprintf("v%d = %d.%df16", i, rnd(100), rnd(10))
        else if (rnd(10) == 0) line = sprintf("v%d = %db01", i, rnd(2))
        else line = sprintf("v%d = %d%s", i, rnd(100), t)
      }
      if (index(line, "\"G")) ga++
    }
    print line > cfg
    print line > lines
  }
  printf "[Output]\nprog.txt\n" > cfg
}
