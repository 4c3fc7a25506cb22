#!/usr/bin/env bash
# Runs one whole-program case: the real binary in an empty temporary directory.
#
# A case directory holds:
#   args       the arguments, one per line (an empty file: no arguments)
#   input/     files copied into the temporary directory before the run
#   stdout     the exact expected standard output (optional: not compared when absent)
#   status     the expected exit status (default 0); or several, blank-separated,
#              where the outcome may differ between machines (a run under a
#              limit near what it needs): the first is the answer the other
#              files describe, a run that ends with another one is judged by
#              `check` alone
#   expected/  files that must exist afterwards with exactly these bytes
#   absent     names of files that must not exist afterwards, one per line
#   env        VAR=value lines added to the environment
#   setup      a bash script run in the temporary directory before the binary;
#              TESTS_DIR names the tests folder (the shipped examples are in
#              "$TESTS_DIR/../examples")
#   limits     ulimit options for the binary's run, on one line (e.g. "-f 4");
#              SIGXFSZ keeps its default action, as in a user's shell
#   check      a bash script run in the temporary directory after the binary;
#              it must exit 0 (for checks on parts of an output file);
#              TESTS_DIR names this folder (program_file.sh reads prog.txt),
#              STATUS the exit status, KELCOMP the binary
# Every program file that the run writes (a file with OBJ: records that is
# not an unchanged input) must also pass object_order.sh and branch_gates.sh.
# Stdout of the last run is left in the temporary directory when a case fails.
set -u
bin=$1
case_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tests_dir=$(cd "$(dirname "$0")" && pwd)

[ -d "$case_dir/input" ] && cp -r "$case_dir/input/." "$work/"
args=()
while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done < "$case_dir/args"
envs=()
if [ -f "$case_dir/env" ]; then
  while IFS= read -r line || [ -n "$line" ]; do [ -n "$line" ] && envs+=("$line"); done < "$case_dir/env"
fi
if [ -f "$case_dir/setup" ]; then
  (cd "$work" && TESTS_DIR=$tests_dir bash "$case_dir/setup") || { echo "setup failed"; exit 1; }
fi

limits=()
[ -f "$case_dir/limits" ] && read -r -a limits < "$case_dir/limits"
(cd "$work" && if [ ${#limits[@]} -gt 0 ]; then ulimit "${limits[@]}" || exit 125; fi &&
  env ${envs[@]+"${envs[@]}"} "$bin" ${args[@]+"${args[@]}"} > "$work/.stdout" < /dev/null)
status=$?
wanted=(0)
[ -f "$case_dir/status" ] && read -r -a wanted < "$case_dir/status"
fail=0
answer=1  # the run ended with the first status: every file of the case applies
if [ "$status" != "${wanted[0]}" ]; then
  answer=0
  case " ${wanted[*]} " in
    *" $status "*) ;;
    *) echo "exit status $status, expected ${wanted[*]}"; fail=1 ;;
  esac
fi
if [ $answer = 1 ] && [ -f "$case_dir/stdout" ] && ! cmp -s "$case_dir/stdout" "$work/.stdout"; then
  echo "stdout differs:"; diff <(od -c "$case_dir/stdout") <(od -c "$work/.stdout") | head -40; fail=1
fi
if [ $answer = 1 ] && [ -d "$case_dir/expected" ]; then
  while IFS= read -r -d '' f; do
    rel=${f#"$case_dir/expected/"}
    if [ ! -f "$work/$rel" ]; then echo "missing output file $rel"; fail=1
    elif ! cmp -s "$f" "$work/$rel"; then
      echo "output file $rel differs:"; diff <(od -c "$f") <(od -c "$work/$rel") | head -40; fail=1
    fi
  done < <(find "$case_dir/expected" -type f -print0)
fi
if [ $answer = 1 ] && [ -f "$case_dir/absent" ]; then
  while IFS= read -r rel || [ -n "$rel" ]; do
    [ -n "$rel" ] && [ -e "$work/$rel" ] && { echo "file $rel should not exist"; fail=1; }
  done < "$case_dir/absent"
fi
# Every program file the run wrote: each object stands before its dependents,
# and no object of a kind that is never gated is gated.
while IFS= read -r -d '' f; do
  rel=${f#"$work/"}
  cmp -s "$f" "$case_dir/input/$rel" && continue
  bash "$tests_dir/object_order.sh" "$f" || { echo "objects of $rel stand behind their dependents"; fail=1; }
  bash "$tests_dir/branch_gates.sh" "$f" || { echo "objects of $rel that are never gated are gated"; fail=1; }
done < <(grep -rlZ --exclude=.stdout '^OBJ:0x' "$work")
if [ -f "$case_dir/check" ] && ! (cd "$work" && TESTS_DIR=$tests_dir STATUS=$status KELCOMP=$bin bash "$case_dir/check"); then
  echo "check failed"; fail=1
fi
if [ $fail != 0 ]; then echo "--- stdout was:"; od -c "$work/.stdout" | head -60; fi
exit $fail
