#!/usr/bin/env bash
# Runs kelcomp on the example house under the smallest limits that a
# program starts under: stack limits of a few pages (ulimit -s 16 to 24 KB),
# alone and with an address-space limit, ten times each, as where the stack
# begins moves from run to run; and address-space limits from 7 MB to 8.5
# MB, around what the libraries and the tables built before main take.
# Every run must give the answer of the run without limits or end with 21
# and its message; never a signal. A run that the dynamic loader could not
# start (status 127 and one of its messages: a library it could not map, or
# the first thread's TLS it could not allocate) is no run of kelcomp. The environment
# stands on the same few pages, so the runs get one of two variables only:
# with a few KB more of it, true does not start under 16 KB either.
#   start_limit_sweep.sh KELCOMP
set -u
[ -n "${START_LIMIT_SWEEP:-}" ] || exec env -i START_LIMIT_SWEEP=1 PATH="$PATH" bash "$0" "$@"
bin=$1
TESTS_DIR=$(cd "$(dirname "$0")" && pwd)
source "$TESTS_DIR/limit_inputs.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/input"
(cd "$work/input" && write_limit_input house) || exit 1
run_limited "$work/input" "$work/free" "$bin"
answer=$?
failures=0
started=0
# check LIMITS...: one run under the limits.
check() {
  local status problem
  run_limited "$work/input" "$work/limited" "$bin" "$@" 2> "$work/stderr"
  status=$?
  if [ "$status" = 127 ] && grep -q -e 'error while loading shared libraries' \
       -e 'cannot allocate TLS data structures for initial thread' "$work/stderr"; then return; fi
  started=$((started + 1))
  problem=$(limit_problem "$work/free" "$answer" "$work/limited" "$status")
  if [ -n "$problem" ]; then
    echo "ulimit $*: $problem"
    failures=$((failures + 1))
  fi
}
for kb in 16 17 18 19 20 24; do
  for ((run = 0; run < 10; run++)); do
    check -s "$kb"
    check -s "$kb" -v 262144
  done
done
for ((kb = 7168; kb <= 8704; kb += 32)); do check -v "$kb"; done
[ "$failures" = 0 ] || { echo "$failures runs failed"; exit 1; }
echo "$started runs under the smallest limits gave status $answer or ran out with 21"
