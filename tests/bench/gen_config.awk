# Writes a synthetic configuration, deterministic from a seed.
#   awk -v seed=S -v n=N -v m=M -v unique=U -v cfg=FILE -v esf=FILE \
#       -v lines=FILE [-v lib=FILE] -f gen_config.awk
# n statements in [Kelbox] and the m group addresses that `esf` (an ESF
# export) declares. The statements mix literal assignments of several types,
# copies, reads of the group addresses, operators (arithmetic, logic,
# comparisons, unary), if/then/else statements, bus functions (write, read),
# timed functions (after, delay) and clock functions (wtime, hour); operands
# are always earlier variables of matching types, so every line compiles.
# With `lib` set, the macro library `lib` is written and named in
# [MacroLibs], and [Macros] holds one call for every 100 statements.
# `lines` receives the statement lines alone, each macro call as the
# statement it expands to (the parse-only baseline). Own Park-Miller
# generator: same output on every awk. unique=1 gives every literal a new
# value (each one becomes its own constant) and reads each group address
# once, first: the largest-program case.
function rnd(k) { state = (state * 16807) % 2147483647; return state % k }
function addr(i) { return int(i / 2048) % 16 "/" int(i / 256) % 8 "/" i % 256 }
# A literal of type t.
function literal(t) {
  if (t == "f16") return sprintf("%d.%df16", rnd(100), rnd(10))
  if (t == "b01") return sprintf("%db01", rnd(2))
  if (t == "u64") return sprintf("%du64", 100 * (rnd(100) + 1))
  return sprintf("%d%s", rnd(100), t)
}
# Records variable i as one of type t; settable ones may be targets of a
# branch.
function define(i, t, settable) {
  pool[t, count[t]++] = i
  if (settable) targets[t, settables[t]++] = i
}
function pick(t) { return "v" pool[t, rnd(count[t])] }
function numeric() { return numerics[rnd(5) + 1] }
BEGIN {
  state = seed % 2147483646 + 1
  printf "" > esf
  for (i = 0; i < m; i++)
    printf "Bench.Raum %d.%s\tG%d\tEIS 1 'Schalten' (1 Bit)\tLow\r\n", int(i / 256), addr(i), i >> esf
  close(esf)
  split("u08 u16 u32 s16 f16", numerics, " ")
  split("+ - *", arith, " ")
  split("AND OR XOR && ||", logic, " ")
  split("== != > < >= <=", compare, " ")
  printf "" > cfg
  if (lib != "") {
    printf ":begin Scale(a, b)\n:var s@\n:shortinfo product of two values\ns@=a*b\n:return s@\n:end\n" > lib
    close(lib)
    printf "[MacroLibs]\n%s\n[Macros]\n", lib > cfg
    # Operands of the calls: the first literal variables of each type.
    for (k = 0; k < int(n / 100); k++) {
      t = numerics[k % 5 + 1]
      printf "Scale(c%s, d%s)\n", t, t > cfg
    }
  }
  printf "[Kelbox]\n" > cfg
  printf "" > lines
  ga = 0
  if (lib != "") {
    for (k = 1; k <= 5; k++) {
      t = numerics[k]
      line = sprintf("c%s = %s", t, literal(t)); print line > cfg; print line > lines
      line = sprintf("d%s = %s", t, literal(t)); print line > cfg; print line > lines
    }
    for (k = 0; k < int(n / 100); k++) {
      t = numerics[k % 5 + 1]
      print sprintf("s%d = c%s * d%s", k, t, t) > lines
    }
  }
  for (i = 0; i < n; i++) {
    if (unique && i < m) line = sprintf("v%d = \"G%d-%s\"", i, i, addr(i))
    else if (unique) line = sprintf("v%d = %du32", i, 100000 + i)
    else {
      r = rnd(100)
      line = ""
      if (r < 16 && defined > 0) {
        # A copy keeps the type of what it copies.
        j = names[rnd(defined)]
        line = sprintf("v%d = v%d", i, j)
        if (j in typeOf) { typeOf[i] = typeOf[j]; define(i, typeOf[j], 0) }
      } else if (r < 28 && m > 0) {
        line = sprintf("v%d = \"G%d-%s\"", i, ga % m, addr(ga % m))
        ga++
      } else if (r < 46) {
        t = numeric()
        if (t == "u32" && rnd(5) == 0) t = "u64"
        else if (rnd(8) == 0) t = "b01"
        line = sprintf("v%d = %s", i, literal(t))
        typeOf[i] = t; define(i, t, 1)
      } else if (r < 58) {
        t = numeric()
        if (count[t] > 0) {
          if (rnd(3) == 0) line = sprintf("v%d = (%s %s %s) * %s", i, pick(t), arith[rnd(3) + 1], pick(t), literal(t))
          else line = sprintf("v%d = %s %s %s", i, pick(t), arith[rnd(3) + 1], pick(t))
          typeOf[i] = t; define(i, t, 0)
        }
      } else if (r < 64) {
        if (count["b01"] > 0) {
          line = sprintf("v%d = %s %s %s", i, pick("b01"), logic[rnd(5) + 1], pick("b01"))
          typeOf[i] = "b01"; define(i, "b01", 0)
        }
      } else if (r < 72) {
        t = numeric()
        if (count[t] > 0) {
          line = sprintf("v%d = %s %s %s", i, pick(t), compare[rnd(6) + 1], pick(t))
          typeOf[i] = "b01"; define(i, "b01", 0)
        }
      } else if (r < 76) {
        if (rnd(2) == 0 && count["b01"] > 0) {
          line = sprintf("v%d = !%s", i, pick("b01"))
          typeOf[i] = "b01"; define(i, "b01", 0)
        } else if (count["s16"] > 0) {
          line = sprintf("v%d = -%s", i, pick("s16"))
          typeOf[i] = "s16"; define(i, "s16", 0)
        }
      } else if (r < 86) {
        # A branch sets an earlier literal variable; the condition compares
        # two variables of one type.
        t = numeric()
        c = numeric()
        if (settables[t] > 0 && count[c] > 0) {
          target = "v" targets[t, rnd(settables[t])]
          cond = sprintf("%s %s %s", pick(c), compare[rnd(6) + 1], pick(c))
          if (rnd(2) == 0) line = sprintf("if %s then %s = %s else %s = %s endif", cond, target, literal(t), target, pick(t))
          else line = sprintf("if %s then %s = %s endif", cond, target, pick(t))
        }
      } else if (r < 91) {
        # Bus functions: a write of a 1-bit value or a read request to an
        # imported address.
        if (m > 0) {
          k = rnd(m)
          if (count["b01"] > 0 && rnd(3) > 0) line = sprintf("write(\"G%d-%s\", %s)", k, addr(k), pick("b01"))
          else line = sprintf("read(\"G%d-%s\")", k, addr(k))
        }
      } else if (r < 94) {
        if (count["b01"] > 0 && count["u64"] > 0) {
          line = sprintf("v%d = %s(%s, %s)", i, rnd(2) ? "after" : "delay", pick("b01"), pick("u64"))
          typeOf[i] = "b01"; define(i, "b01", 0)
        }
      } else {
        if (rnd(2) == 0) line = sprintf("v%d = wtime(%d, %d, %d, %d)", i, rnd(24), rnd(60), rnd(60), rnd(7))
        else line = sprintf("v%d = hour()", i)
      }
      # Operands not there yet: a literal instead.
      if (line == "") {
        t = numeric()
        line = sprintf("v%d = %s", i, literal(t))
        typeOf[i] = t; define(i, t, 1)
      }
    }
    # Every statement but a branch or a bus call defines its v<i>.
    if (substr(line, 1, 1) == "v") names[defined++] = i
    print line > cfg
    print line > lines
  }
  printf "[Output]\nprog.txt\n" > cfg
}
