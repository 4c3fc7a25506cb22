# Writes a configuration of long expression texts (each level of an
# expression has a text made of the texts below it), n sizing it:
#   awk -v kind=K -v n=N -v cfg=FILE -f expression_texts.awk
# longnames: x = A+A+...+A with n operators, A a defined name of 1,000
# characters; sumlines: n lines xK = a+a+... of 1,000 operators each;
# nestedcalls: 200 calls of abs around a sum of n names of 1,000 characters;
# nestedwrites: the same with 200 writes to one group address (refused at the
# type check, 28, after the whole line is compiled).
function repeat(s, k,    r) { r = ""; while (k > 0) { if (k % 2) r = r s; s = s s; k = int(k / 2) } return r }
function join(item, sep, k) { return k == 0 ? "" : item repeat(sep item, k - 1) }
BEGIN {
  name = repeat("A", 1000)
  body = name " = 1u08\na = 2u08\n"
  if (kind == "longnames") body = body "x = " join(name, "+", n + 1) "\n"
  else if (kind == "sumlines") { for (i = 0; i < n; i++) body = body "x" i " = " join("a", "+", 1001) "\n" }
  else if (kind == "nestedcalls") body = body "x = " repeat("abs(", 200) join(name, "+", n) repeat(")", 200) "\n"
  else if (kind == "nestedwrites") body = body repeat("write('1/2/3'u08, ", 200) join(name, "+", n) repeat(")", 200) "\n"
  else { print "expression_texts.awk: unknown kind " kind > "/dev/stderr"; exit 2 }
  printf "[Kelbox]\n%s[Output]\nprog.txt\n", body > cfg
}
