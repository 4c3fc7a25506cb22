# Writes a program whose cost lies in the checks over the object graph.
#   awk -v kind=K -v n=N -f graph_checks.awk > FILE
# branchchain: n chained variables and n ifs that write the last one (each
#   branch statement has the whole chain below it);
# backchain: b0 = b1 and a, b1 = b2 and a, ... over n lines, each variable
#   used before its definition (each definition's edge meets the chain);
# sharedsums: n lines of 100 "+" over one shared variable, each line on the
#   next one, used before its definition;
# gatherchain: branchchain over a random (each branch gathers it from the
#   bottom of the chain);
# gatherdiamonds: n sums that each take the one before twice, over a random,
#   and an if that writes the last (2^n paths down to the random);
# chainedifs: gatherchain's chain and n ifs, each setting a variable of its
#   own from a member of the chain drawn at random and the previous if's
#   variable (the order of the objects carries long runs of them);
# topifs: the same with the top of the chain in every if (an object with n
#   dependents);
# condifs: the same with the previous if's variable as condition, each if
#   setting its own from a random member of the chain;
# pairifs: chainedifs with a second random member of the chain in every if
#   (each statement has two ways down to the random);
# twokinds: n chained variables over a random and a ping, and n ifs that
#   each write a member of their own (each branch gathers both kinds along
#   the chain);
# kindsifs: condifs over a chain that starts at a random, a ping and a
#   resolve (each if takes all three as dependents, which the order moves
#   on with every if);
# sumifs: n running sums that each add the sum before and one total of nine
#   randoms, and n ifs that each write one of them (each sum has two ways
#   down to the randoms, which meet at the total);
# mixedchain: n chained variables with their lines in random order (each
#   line may use a variable defined further down);
# mixedsums: sharedsums with its lines in random order;
# mixedpairs: n variables, each the sum of the two before it, with their
#   lines in random order (the objects they join form no chain);
# reversedladder: n rungs of two variables that each add both of the rung
#   below, the lines from the top down (no chain, each line placed moves the
#   objects of all the lines before it);
# retyped: a chain c<i> = c<i-1> and (X<i> == Y<i>) over n pairs of imported
#   addresses without a type (written to retyped.esf), then n lines that each
#   use the top of the chain and give one X<i> a type: each type given makes
#   unclean the chain above X<i>, and the next line checks the top again.
BEGIN {
  if (kind == "retyped") {
    esf = "retyped.esf"
    print "T" > esf
    for (i = 1; i <= n; i++) {
      printf "G.M.%s\tX%d\tkeine\tLow\n", group(i), i > esf
      printf "G.M.%s\tY%d\tkeine\tLow\n", group(32768 + i), i > esf
    }
    close(esf)
    printf "[ETS-ESF]\n%s\n", esf
  }
  print "[Kelbox]"
  if (kind == "retyped") {
    print "c0 = 1b01"
    for (i = 1; i <= n; i++)
      printf "c%d = c%d and (\"X%d-%s\" == \"Y%d-%s\")\n", i, i - 1, i, group(i), i, group(32768 + i)
    for (i = 1; i <= n; i++) printf "u%d = c%d and (\"X%d-%s\" + 1u16 > 0u16)\n", i, n, i, group(i)
  } else if (kind == "twokinds") {
    print "c = 1b01"
    print "a0 = convert(random(10u32), 0u16) + convert(ping(7u32), 0u16)"
    for (i = 1; i <= n; i++) printf "a%d = a%d + 1u16\n", i, i - 1
    for (i = 1; i <= n; i++) printf "if c then write('1/2/3'u16, a%d) endif\n", i
  } else if (kind == "branchchain" || kind == "gatherchain") {
    print (kind == "branchchain" ? "a0 = 1u16" : "a0 = convert(random(10u32), 0u16)")
    print "c = 1b01"
    for (i = 1; i <= n; i++) printf "a%d = a%d + 1u16\n", i, i - 1
    for (i = 1; i <= n; i++) printf "if c then write('1/2/3'u16, a%d) endif\n", n
  } else if (kind == "chainedifs" || kind == "topifs" || kind == "condifs" || kind == "pairifs" || kind == "kindsifs") {
    srand(7)
    if (kind == "kindsifs") print "a0 = convert(random(10u32), 0u16) + convert(ping(7u32), 0u16) + convert(resolve($x$), 0u16)"
    else print "a0 = convert(random(10u32), 0u16)"
    print "c = 1b01"
    for (i = 1; i <= n; i++) printf "a%d = a%d + 1u16\n", i, i - 1
    for (i = 0; i <= n; i++) printf "b%d = 0u16\n", i
    for (i = 1; i <= n; i++) {
      if (kind == "chainedifs") printf "if c then b%d = a%d + b%d endif\n", i, int(rand() * n), i - 1
      else if (kind == "pairifs") printf "if c then b%d = a%d + b%d + a%d endif\n", i, int(rand() * n), i - 1, int(rand() * n)
      else if (kind == "topifs") printf "if c then b%d = a%d + b%d endif\n", i, n, i - 1
      else printf "if b%d > 3u16 then b%d = a%d endif\n", i - 1, i, int(rand() * n)
    }
  } else if (kind == "sumifs") {
    print "c = 1b01"
    printf "a0 = 0u16"
    for (r = 1; r <= 9; r++) printf " + convert(random(%du32), 0u16)", r
    print ""
    print "d0 = 0u16"
    for (i = 1; i <= n; i++) printf "d%d = d%d + a0\nif c then write('1/2/3'u16, d%d) endif\n", i, i - 1, i
  } else if (kind == "backchain") {
    print "a = 1b01"
    for (i = 0; i < n; i++) printf "b%d = b%d and a\n", i, i + 1
    printf "b%d = 0b01\n", n
  } else if (kind == "gatherdiamonds") {
    print "c = 1b01"
    print "d0 = convert(random(10u32), 0u16)"
    for (i = 1; i <= n; i++) printf "d%d = d%d + d%d\n", i, i - 1, i - 1
    printf "if c then write('1/2/3'u16, d%d) endif\n", n
  } else if (kind == "mixedchain") {
    lines[0] = "a0 = 1u16"
    for (i = 1; i < n; i++) lines[i] = sprintf("a%d = a%d + 1u16", i, i - 1)
    print_shuffled(n)
  } else if (kind == "mixedpairs") {
    lines[0] = "a0 = 1u16"
    lines[1] = "a1 = 2u16"
    for (i = 2; i < n; i++) lines[i] = sprintf("a%d = a%d + a%d", i, i - 1, i - 2)
    print_shuffled(n)
  } else if (kind == "reversedladder") {
    for (i = n - 1; i >= 1; i--) printf "a%d = a%d + b%d\nb%d = b%d + a%d\n", i, i - 1, i - 1, i, i - 1, i - 1
    print "a0 = 1u16"
    print "b0 = 2u16"
  } else if (kind == "sharedsums" || kind == "mixedsums") {
    print "s = 1u16"
    for (i = 1; i <= n; i++) {
      line = "x" i " = " (i < n ? "x" (i + 1) : "s")
      for (j = 1; j <= 100; j++) line = line " + s"
      lines[i - 1] = line
    }
    if (kind == "mixedsums") print_shuffled(n)
    else for (i = 0; i < n; i++) print lines[i]
  }
  print "[Output]"
  print "prog.txt"
}

# The group address a (0 to 65535) as main/middle/sub.
function group(a) { return sprintf("%d/%d/%d", int(a / 2048), int(a / 256) % 8, a % 256) }

# Prints lines[0 .. k - 1] in an order drawn from a fixed seed.
function print_shuffled(k,  i, j, t) {
  srand(7)
  for (i = k - 1; i > 0; i--) {
    j = int(rand() * (i + 1))
    t = lines[i]; lines[i] = lines[j]; lines[j] = t
  }
  for (i = 0; i < k; i++) print lines[i]
}
