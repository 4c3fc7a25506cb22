# Programs whose cost lies in the macro expander and the preprocessor, for
# scripts/bench: `expansion_inputs KIND N` writes cfg.txt (and lib.txt,
# inc*.txt) into the current directory and expanded.size, the bytes of the
# text that they expand to without the macro log files.
expansion_inputs() {
  local kind=$1 n=$2 i k
  rm -f cfg.txt lib.txt inc*.txt expanded.size tmpMacroOut.txt tmpMacroFuncOut.txt
  case $kind in
    statementmacros)  # N macro functions, each called once in a statement
      awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf ":begin M%d(v)\nv + %d\n:end\n", i, i % 100 }' > lib.txt
      awk -v n="$n" 'BEGIN { print "[MacroLibs]\nlib.txt\n[Kelbox]\na = 1"
        for (i = 0; i < n; i++) printf "x%d = M%d(a)\n", i, i; print "[Output]\nprog.txt" }' > cfg.txt ;;
    macroslines)  # N macros, each called once in [Macros]
      awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) printf ":begin M%d(v)\nx%d = v + %d\n:end\n", i, i, i % 100 }' > lib.txt
      awk -v n="$n" 'BEGIN { print "[MacroLibs]\nlib.txt\n[Macros]"; for (i = 0; i < n; i++) printf "M%d(a)\n", i
        print "[Kelbox]\na = 1\n[Output]\nprog.txt" }' > cfg.txt ;;
    localuses)  # one macro line with N uses of its local
      awk -v n="$n" 'BEGIN { printf ":begin L(v)\n:var t@\nt@ = v\nw = max(t@"; for (i = 1; i < n; i++) printf ",t@"
        printf ")\n:return t@\n:end\n" }' > lib.txt
      printf '[MacroLibs]\nlib.txt\n[Kelbox]\na = 1\nx = L(a)\n[Output]\nprog.txt\n' > cfg.txt ;;
    locallines)  # one macro with N locals, each on a line of its own
      awk -v n="$n" 'BEGIN { print ":begin L(v)"; for (i = 0; i < n; i++) printf ":var q%dz@\n", i
        for (i = 0; i < n; i++) printf "q%dz@ = v + %d\n", i, i % 100; printf ":return q0z@\n:end\n" }' > lib.txt
      printf '[MacroLibs]\nlib.txt\n[Kelbox]\na = 1\nx = L(a)\n[Output]\nprog.txt\n' > cfg.txt ;;
    atnamelocals)  # a macro whose name holds an "@", with N locals, each on a line of its own, called in [Macros]
      awk -v n="$n" 'BEGIN { print ":begin L@(v)"; for (i = 0; i < n; i++) printf ":var q%dz@\n", i
        for (i = 0; i < n; i++) printf "t%d = $q%dz@$\n", i, i; printf ":end\n" }' > lib.txt
      printf '[MacroLibs]\nlib.txt\n[Macros]\nL@(1)\n[Kelbox]\na = 1\n[Output]\nprog.txt\n' > cfg.txt ;;
    namelocals)  # as atnamelocals, with a local L@ that ends at the "@" of each new name "__L@_..."
      awk -v n="$n" 'BEGIN { print ":begin L@(v)\n:var L@"; for (i = 0; i < n; i++) printf ":var q%dz@\n", i
        for (i = 0; i < n; i++) printf "t%d = $q%dz@$\n", i, i; printf "u = $L@$\n:end\n" }' > lib.txt
      printf '[MacroLibs]\nlib.txt\n[Macros]\nL@(1)\n[Kelbox]\na = 1\n[Output]\nprog.txt\n' > cfg.txt ;;
    manyats)  # a macro named qa@ and 999 "@"s more, whose local qa@ stands N times on one line
      awk -v n="$n" 'BEGIN { name = "qa@"; for (i = 1; i < 1000; i++) name = name "@"
        printf ":begin %s(v)\n:var qa@\n// ", name; for (i = 0; i < n; i++) printf "qa@ "; printf "\n:end\n"
        printf "[MacroLibs]\nlib.txt\n[Macros]\n%s(1)\n[Kelbox]\na = 1\n[Output]\nprog.txt\n", name > "cfg.txt" }' > lib.txt ;;
    localsoneline)  # one macro with N locals, all on one line
      awk -v n="$n" 'BEGIN { print ":begin L(v)"; for (i = 0; i < n; i++) printf ":var q%dz@\n", i
        printf "y = max(v"; for (i = 0; i < n; i++) printf ", q%dz@", i; printf ")\n:end\n" }' > lib.txt
      printf '[MacroLibs]\nlib.txt\n[Kelbox]\na = 1\nx = L(a)\n[Output]\nprog.txt\n' > cfg.txt ;;
    doubling)  # N macros, each returning the one before twice
      awk -v n="$n" 'BEGIN { print ":begin D0(v)\nv + 1\n:end"
        for (i = 1; i < n; i++) printf ":begin D%d(v)\nD%d(v) + D%d(v)\n:end\n", i, i - 1, i - 1 }' > lib.txt
      printf '[MacroLibs]\nlib.txt\n[Kelbox]\na = 1\nx = D%d(a)\n[Output]\nprog.txt\n' $((n - 1)) > cfg.txt ;;
    includes)  # five files, each including the next ten times, with N comment lines each
      for ((i = 0; i < 5; i++)); do
        awk -v i="$i" -v n="$n" 'BEGIN { for (k = 0; k < 10; k++) { if (i < 4) printf "#include inc%d.txt\n", i + 1
          for (j = 0; j < n / 10; j++) print "// a comment line of an included file, some text" } }' > "inc$i.txt"
      done
      printf '[Kelbox]\na = 1\n#include inc0.txt\n[Output]\nprog.txt\n' > cfg.txt
      awk -v s0="$(stat -c %s inc0.txt)" -v s="$(stat -c %s inc4.txt)" 'BEGIN {
        printf "%d\n", 1111 * s0 + 10000 * s }' > expanded.size ;;
    defines)  # N names defined, each tested by an #ifdef around a statement, then taken back last first
      awk -v n="$n" 'BEGIN { print "[Kelbox]"; for (i = 0; i < n; i++) printf "#define D%d\n", i
        for (i = 0; i < n; i++) printf "#ifdef D%d\nx%d = %d\n#endif\n", i, i, i % 100
        for (i = n - 1; i >= 0; i--) printf "#undef D%d\n", i; print "[Output]\nprog.txt" }' > cfg.txt ;;
    longnameinclude)  # N comment lines in a file included by a name of 4,000 characters ("./" repeated)
      awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) print "//" }' > inc0.txt
      awk 'BEGIN { printf "[Kelbox]\na = 1\n#include "; for (i = 0; i < 2000; i++) printf "./"
        printf "inc0.txt\n[Output]\nprog.txt\n" }' > cfg.txt
      echo $(( $(stat -c %s cfg.txt) + $(stat -c %s inc0.txt) )) > expanded.size ;;
    longmacroname)  # a macro named by 16,000 characters, of N comment lines, called 4 times in [Macros]
      awk -v n="$n" 'BEGIN { for (name = "x"; length(name) < 16000; ) name = name name; name = "M" substr(name, 1, 16000); printf ":begin %s()\n", name
        for (i = 0; i < n; i++) print "// c"; print ":end" }' > lib.txt
      awk 'BEGIN { for (name = "x"; length(name) < 16000; ) name = name name; name = "M" substr(name, 1, 16000); print "[MacroLibs]\nlib.txt\n[Macros]"
        for (i = 0; i < 4; i++) printf "%s()\n", name; print "[Kelbox]\na = 1\n[Output]\nprog.txt" }' > cfg.txt ;;
    markers)  # a line of 2N backslashes inside an open brace, then N empty lines: each line read cuts two more
      awk -v n="$n" 'BEGIN { printf "[Kelbox]\nb = 1b01\ny = 0\nz = 0\nif b then { z = 1; "
        for (i = 0; i < 2 * n; i++) printf "\\"; printf "\n"
        for (i = 0; i < n; i++) printf "\n"; printf "y = 2 } endif\n[Output]\nprog.txt\n" }' > cfg.txt ;;
    comments)  # N comment lines in the program
      awk -v n="$n" 'BEGIN { print "[Kelbox]\na = 1"; for (i = 0; i < n; i++) print "// comment line"
        print "[Output]\nprog.txt" }' > cfg.txt ;;
  esac
  if [ ! -f expanded.size ]; then
    k=0
    for i in cfg.txt lib.txt; do [ -f "$i" ] && k=$((k + $(stat -c %s "$i"))); done
    echo "$k" > expanded.size
  fi
}
