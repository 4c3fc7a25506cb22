# Inputs of the runs under memory and stack limits (limit_cases/, limit_sweep.sh):
#   source limit_inputs.sh; write_limit_input NAME
# writes the input NAME into the current directory: cfg.txt (and lib.txt),
# or house.cfg with the shipped example. TESTS_DIR names the tests folder.
#   house            the shipped example
#   brackets-N       b = N brackets around a (the bound is 200)
#   calls-N          c = N calls of abs inside each other (bound 200)
#   ifs-N            N ifs inside each other (bound 200)
#   chain-N          e = a + a ... with N operators (bound 1,000)
#   macros-N         N macros of 190 nested calls each, each calling the next
#                    (26 compile, 27 go deeper than the walk may: status 6)
#   program-N        a generated program of N statements with macro calls
#                    (bench/gen_config.awk) and an export of 200 group addresses
#   afterc-N         N pairs c<i> = afterc(EIN, 5000u64, t<i>) and t<i> = 60
#                    calls of abs around convert(c<i+1>, 0u64): the third
#                    argument of afterc is an input ordered after the call,
#                    so the inputs form one chain through the whole program
#   aftercflat-N     the same pairs without the calls of abs
#   ladder-N         a<i> = a<i-1> + b<i-1> and b<i> = b<i-1> + a<i-1> for i
#                    from N-1 down to 1: each line uses what stands below it

# nest OPEN INNER CLOSE COUNT
nest() {
  local i
  for ((i = 0; i < $4; i++)); do printf '%s' "$1"; done
  printf '%s' "$2"
  for ((i = 0; i < $4; i++)); do printf '%s' "$3"; done
}

write_limit_input() {
  local kind=${1%-*} n=${1##*-} i
  case $kind in
    house) cp -r "$TESTS_DIR/../examples/." . ;;
    brackets | calls | ifs | chain)
      {
        printf '[Kelbox]\na = 1\nd = 0\n'
        case $kind in
          brackets) printf 'b = '; nest '(' a ')' "$n" ;;
          calls) printf 'c = '; nest 'abs(' a ')' "$n" ;;
          ifs) nest 'if a == 1 then ' 'd = 3' ' endif' "$n" ;;
          chain) printf 'e = a'; for ((i = 0; i < n; i++)); do printf ' + a'; done ;;
        esac
        printf '\n[Output]\nprog.txt\n'
      } > cfg.txt ;;
    macros)
      printf '[MacroLibs]\nlib.txt\n[Kelbox]\na = 3u08\nx = N1(a)\n[Output]\nprog.txt\n' > cfg.txt
      for ((i = 1; i <= n; i++)); do
        local inner="N$((i + 1))(v)"
        [ "$i" = "$n" ] && inner="v+1"
        printf ':begin N%d(v)\n:return %s\n:end\n' "$i" "$(nest 'abs(' "$inner" ')' 190)"
      done > lib.txt ;;
    program)
      awk -v seed=1 -v n="$n" -v m=200 -v unique=0 -v lib=lib.txt -v cfg=cfg.txt -v esf=esf.txt -v lines=/dev/null \
        -f "$TESTS_DIR/bench/gen_config.awk"
      printf '[ETS-ESF]\nesf.txt\n' >> cfg.txt ;;
    afterc | aftercflat)
      awk -v n="$n" -v depth=$([ "$kind" = afterc ] && echo 60 || echo 0) 'BEGIN {
        for (i = 0; i < depth; i++) { opening = opening "abs("; closing = closing ")" }
        printf "[Kelbox]\n"
        for (i = 0; i < n; i++) {
          printf "c%d = afterc(EIN, 5000u64, t%d)\n", i, i
          if (i + 1 < n) printf "t%d = %sconvert(c%d, 0u64)%s\n", i, opening, i + 1, closing
          else printf "t%d = %s0u64%s\n", i, opening, closing
        }
        printf "[Output]\nprog.txt\n"
      }' > cfg.txt ;;
    ladder)
      awk -v n="$n" 'BEGIN {
        printf "[Kelbox]\n"
        for (i = n - 1; i >= 1; i--) printf "a%d = a%d + b%d\nb%d = b%d + a%d\n", i, i - 1, i - 1, i, i - 1, i - 1
        printf "a0 = 1u16\nb0 = 2u16\n[Output]\nprog.txt\n"
      }' > cfg.txt ;;
    *) echo "no limit input $1" >&2; return 1 ;;
  esac
}

# The configuration file of the input in the current directory.
limit_input_config() { if [ -f house.cfg ]; then echo house.cfg; else echo cfg.txt; fi; }

# run_limited INPUT_DIR DIR BIN [ULIMIT OPTIONS...]: a fresh copy of the input
# in DIR, BIN run there on it under the limits, its standard output in
# DIR/.stdout; returns BIN's status.
run_limited() {
  local input=$1 dir=$2 bin=$3 config
  shift 3
  config=$(cd "$input" && limit_input_config)
  rm -rf "$dir"
  cp -r "$input" "$dir"
  (cd "$dir" && if [ $# -gt 0 ]; then ulimit "$@" || exit 125; fi &&
    exec "$bin" --config "$config" > .stdout < /dev/null)
}

# limit_problem FREE_DIR FREE_STATUS DIR STATUS: what is wrong with the run in
# DIR that ended with STATUS, against the run of the same input without
# limits in FREE_DIR; nothing when it gave the same answer (status, standard
# output and files) or ended with 21 and the message that the memory or the
# stack ran out, on a line of its own.
limit_problem() {
  local message
  if [ "$4" = "$2" ]; then
    diff -r -q "$1" "$3" > /dev/null || echo "the answer $4, but the output differs from the run without limits"
  elif [ "$4" = 21 ]; then
    for message in 'Speicher ersch\366pft' 'Stapelspeicher ersch\366pft'; do
      cmp -s <(printf "\n$message\n EC:21") <(tail -c "$(printf "\n$message\n EC:21" | wc -c)" "$3/.stdout") && return
    done
    echo "status 21 without the message that memory or stack ran out"
  elif [ "$4" -gt 128 ]; then
    echo "signal $(($4 - 128))"
  else
    echo "status $4, without limits $2"
  fi
}

# The `check` of a limit case whose run in the current directory ended with
# STATUS: against a run of the input NAME without limits (KELCOMP).
limit_case_check() {
  local free status problem
  free=$(mktemp -d)
  mkdir "$free/input"
  (cd "$free/input" && write_limit_input "$1") || return 1
  run_limited "$free/input" "$free/run" "$KELCOMP"
  status=$?
  problem=$(limit_problem "$free/run" "$status" . "$STATUS")
  rm -rf "$free"
  [ -z "$problem" ] || { echo "$1: $problem"; return 1; }
}
