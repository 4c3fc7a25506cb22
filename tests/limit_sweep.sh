#!/usr/bin/env bash
# Runs kelcomp on one input (limit_inputs.sh) without limits and then under a
# sweep of limits: ulimit -v from 8 MB to 8 GB and ulimit -d from 8 MB to
# 1 GB, each with the stack limit left as it is, at 64 KB and unlimited, and
# the two stack limits alone.
# Every run under a limit must give the answer of the run without one (the
# same status, standard output and files), or end with status 21 and the
# message that the memory or the stack ran out on a line of its own; never a
# signal, an internal error or another answer.
#   limit_sweep.sh KELCOMP INPUT
set -u
bin=$1
input=$2
TESTS_DIR=$(cd "$(dirname "$0")" && pwd)
source "$TESTS_DIR/limit_inputs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/input"
(cd "$work/input" && write_limit_input "$input") || exit 1
run_limited "$work/input" "$work/free" "$bin"
answer=$?
if [ "$answer" -ge 100 ]; then
  echo "$input without limits: status $answer"
  exit 1
fi

failures=0
for stack in "" "-s 64" "-s unlimited"; do
  sweep=()
  for mb in 8 9 10 11 12 14 16 20 24 32 48 64 128 256 1024 8192; do sweep+=("$stack -v $((mb * 1024))"); done
  for mb in 8 16 32 64 256 1024; do sweep+=("$stack -d $((mb * 1024))"); done
  [ -n "$stack" ] && sweep+=("$stack")
  for limits in "${sweep[@]}"; do
    # shellcheck disable=SC2086
    run_limited "$work/input" "$work/limited" "$bin" $limits
    problem=$(limit_problem "$work/free" "$answer" "$work/limited" $?)
    if [ -n "$problem" ]; then
      echo "$input under ulimit $limits: $problem"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" = 0 ] || { echo "$failures runs failed"; exit 1; }
echo "$input: every run under a limit gave status $answer or ran out with 21"
