#!/usr/bin/env bash
# Runs kelcomp on the example house with every table and log it can write,
# without limits and then under each file-size limit (ulimit -f, in KB) from
# 1 KB to just above its largest file, SIGXFSZ at its default action as in a
# user's shell. Before each run every output file holds a previous content.
# Every run must give the answer of the run without a limit, or end with
# status 8 and the message that a file could not be written; never a signal.
# Each output file afterwards holds its previous content or the one the run
# without a limit wrote, and no temporary file is left.
#   file_size_sweep.sh KELCOMP
set -u
bin=$1
TESTS_DIR=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
outputs=(house.prog at.txt as.txt dt.txt ev.txt mo.txt mf.txt)

# run DIR [LIMIT]: a fresh copy of the example in DIR, each output file
# holding "previous DIR/NAME", kelcomp run there (under ulimit -f LIMIT);
# standard output through a pipe, which no file-size limit applies to.
run() {
  local dir=$1 limit=${2:-} name
  rm -rf "$dir"
  mkdir "$dir"
  cp "$TESTS_DIR/../examples/"* "$dir/"
  for name in "${outputs[@]}"; do printf 'previous %s\n' "$name" > "$dir/$name"; done
  (cd "$dir" && if [ -n "$limit" ]; then ulimit -f "$limit" || exit 125; fi &&
    "$bin" -c house.cfg -a at.txt -t as.txt -d dt.txt -e ev.txt -m mo.txt --macrofuncout mf.txt < /dev/null |
    cat > .stdout; exit "${PIPESTATUS[0]}")
}

run "$work/free"
answer=$?
[ "$answer" = 0 ] || { echo "the example without a limit: status $answer"; exit 1; }
largest=0
for name in "${outputs[@]}"; do
  size=$(wc -c < "$work/free/$name")
  [ "$size" -gt "$largest" ] && largest=$size
done

failures=0
for ((kb = 1; kb <= largest / 1024 + 1; kb++)); do
  run "$work/limited" "$kb"
  status=$?
  problem=
  if [ "$status" = 0 ]; then
    diff -r -q "$work/free" "$work/limited" > /dev/null || problem="status 0, but the output differs from the run without a limit"
  elif [ "$status" = 8 ]; then
    grep -aq 'konnte nicht angelegt werden' "$work/limited/.stdout" || problem="status 8 without its message"
    for name in "${outputs[@]}"; do
      cmp -s "$work/limited/$name" "$work/free/$name" && continue
      [ "$(cat "$work/limited/$name")" = "previous $name" ] || problem="$name neither as before nor complete"
    done
  elif [ "$status" -gt 128 ]; then
    problem="signal $((status - 128))"
  else
    problem="status $status"
  fi
  leftover=$(cd "$work/limited" && ls -- *.tmp* 2> /dev/null)
  [ -n "$leftover" ] && problem="$problem; temporary files left: $leftover"
  if [ -n "$problem" ]; then
    echo "ulimit -f $kb: $problem"
    failures=$((failures + 1))
  fi
done
[ "$failures" = 0 ] || { echo "$failures runs failed"; exit 1; }
echo "every run under a file-size limit gave status 0 or 8, each file whole"
