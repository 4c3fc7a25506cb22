# Writes a configuration whose [Kelbox] section holds one long statement line
# of a given kind and size, after two short lines that define b and a.
#   awk -v kind=K -v n=N -v cfg=FILE -v lib=FILE -f long_line.awk
# kind: comment (a block comment of n characters), linecomment, args (max of
# n arguments), block (a one-line block of n statements), chain (n chained
# operators), text (a quoted text of n characters), dollar (a $...$ text),
# dollars (a run of n "$", texts one after another), blanks (a run of n blanks), macros (max of n macro-function calls; `lib`
# receives the macro library). Texts beyond their length bound end with
# their error: the time is that of reading the line.
# Lines that nest, n levels deep (most of them beyond the bound of 200 and
# refused), where the grammar tries if forms at many places: elsechain (n
# times "if b == 1 then a = 1 else ", then a = 1), elseendif (the same with
# one endif at the end), elserefused (the same with a stray ")" at the end), unclosedifs (ten unclosed ifs, then n
# brackets around a), ifcalls (n unclosed calls "If("), ifcallsthen (the same,
# then " then"), ifstatement (n times "IF (" before "a then b = 1 endif"),
# ifsumsthen (n times "If(1) + If(", then " then"), namesthen (n times
# "IF a THEN ", then "b = 1 ELSE b = 2 ENDIF": one run of names),
# namesnoequals (the same, then "1 ELSE b ENDIF"), namesparen (the same,
# then "b = (ENDIF)": one assignment of many names), ifnames (n calls of
# a macro named iff), ifbrackets (n brackets each holding iffy and n
# operands), ifmacro (two nested calls of a macro named with n times "if"
# and an "f"), units (n units of 300 times "IF a THEN ", "b = 1" and 150
# times " ENDIF", joined by "; "), blankline ("x = 1", n blanks and "+",
# without the macro library).
# Valid lines where the grammar tries an if form at each operand or
# statement named like the keyword, with a "then" later on the line:
# ifoperands (max of n operands IF, then a comment with "then"), ifminus
# (max of n operands "(IF -b)", then an if statement), ifbraces (n
# statements of 20 if forms "If (b) then { If(1); " inside each other).
function repeat(s, k,    r) { r = ""; while (k > 0) { if (k % 2) r = r s; s = s s; k = int(k / 2) } return r }
# k copies of item, joined by sep.
function join(item, sep, k) { return k == 0 ? "" : item repeat(sep item, k - 1) }
BEGIN {
  longif = repeat("if", n) "f"
  printf ":begin twice(v)\n:return v * 2\n:end\n:begin iff(v)\n:return v + 1\n:end\n" > lib
  printf ":begin %s(v)\n:return v + 1\n:end\n", longif > lib
  if (kind == "comment") line = "c = 1 /*" repeat("x", n) "*/"
  else if (kind == "linecomment") line = "c = 1 //" repeat("x", n)
  else if (kind == "args") line = "c = max(" join("b", ", ", n) ")"
  else if (kind == "block") line = "if b == 1 then {" join("a = b", "; ", n) "} endif"
  else if (kind == "chain") line = "c = " join("b", " + ", n + 1)
  else if (kind == "text") line = "write(\"1/2/3\", \"" repeat("x", n) "\")"
  else if (kind == "dollar") line = "write(\"1/2/3\", $" repeat("x", n) "$)"
  else if (kind == "dollars") line = "c = " repeat("$", n)
  else if (kind == "blanks") line = "c =" repeat(" ", n) "1"
  else if (kind == "macros") line = "c = max(" join("twice(b)", ", ", n) ")"
  else if (kind == "elsechain") line = repeat("if b == 1 then a = 1 else ", n) "a = 1"
  else if (kind == "elseendif") line = repeat("if b == 1 then a = 1 else ", n) "a = 1 endif"
  else if (kind == "elserefused") line = repeat("if b == 1 then a = 1 else ", n) "a = 1)"
  else if (kind == "unclosedifs") line = repeat("if b == 1 then ", 10) "c = " repeat("(", n) "a" repeat(")", n)
  else if (kind == "ifcalls") line = "c = " repeat("If(", n)
  else if (kind == "ifcallsthen") line = "c = " repeat("If(", n) " then"
  else if (kind == "ifstatement") line = repeat("IF (", n) "a then b = 1 endif"
  else if (kind == "ifsumsthen") line = "c = " repeat("If(1) + If(", n) " then"
  else if (kind == "namesthen") line = repeat("IF a THEN ", n) "b = 1 ELSE b = 2 ENDIF"
  else if (kind == "namesnoequals") line = repeat("IF a THEN ", n) "1 ELSE b ENDIF"
  else if (kind == "namesparen") line = repeat("IF a THEN ", n) "b = (ENDIF)"
  else if (kind == "units") line = join(repeat("IF a THEN ", 300) "b = 1" repeat(" ENDIF", 150), "; ", n)
  else if (kind == "blankline") line = "x = 1" repeat(" ", n) "+"
  else if (kind == "ifnames") line = "c = " repeat("iff(", n) "a" repeat(")", n)
  else if (kind == "ifbrackets") line = "c = " repeat("(iffy + " repeat("a + ", n - 1), n) "a" repeat(")", n)
  else if (kind == "ifmacro") line = "c = " longif "(" longif "(b))"
  else if (kind == "ifoperands") line = "IF = 1\nc = max(" join("IF", ",", n) ") // then"
  else if (kind == "ifminus") line = "IF = 1\nc = max(" join("(IF -b)", ",", n) "); if b then a = 1 endif"
  else if (kind == "ifbraces") line = join(repeat("If (b) then { If(1); ", 20) "a = 1" repeat(" }", 20), "; ", n)
  else { print "long_line.awk: unknown kind " kind > "/dev/stderr"; exit 2 }
  # The plain long line goes without the macro library, whose loading reads
  # the configuration again.
  libs = kind == "blankline" ? "" : "[MacroLibs]\n" lib "\n"
  printf "%s[Kelbox]\nb = 1\na = 0\niffy = 2\n%s\n[Output]\nprog.txt\n", libs, line > cfg
}
