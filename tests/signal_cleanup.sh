#!/usr/bin/env bash
# A signal that ends kelcomp from outside (SIGHUP, SIGINT, SIGPIPE, SIGTERM)
# while it writes its files ends it as before, by that signal, and leaves no
# temporary file and every earlier output as it was. The run is held at a
# known point: the program file is a FIFO that nobody reads, whose opening
# waits while the assignment table's temporary file exists. A signal the
# caller ignores stays ignored: the run then goes on once the FIFO is read.
#   signal_cleanup.sh KELCOMP
set -u
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
TESTS_DIR=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "$1"; failures=$((failures + 1)); }

# start DIR IGNORED: kelcomp on the example in DIR (fresh), the program file a
# FIFO, IGNORED ('' or a signal name) ignored; sets pid once its temporary
# file stands there.
start() {
  local dir=$1 ignored=$2 k
  rm -rf "$dir"
  mkdir "$dir"
  cp "$TESTS_DIR/../examples/"* "$dir/"
  printf 'previous\n' > "$dir/tmpAssign.txt"
  mkfifo "$dir/prog.fifo"
  (cd "$dir" && { [ -z "$ignored" ] || trap '' "$ignored"; } && exec "$bin" -c house.cfg -o prog.fifo > .stdout < /dev/null) &
  pid=$!
  for ((k = 0; k < 600; k++)); do
    compgen -G "$dir/*.tmp*" > /dev/null && return 0
    sleep 0.05
  done
  fail "$dir: no temporary file appeared"
  kill -KILL "$pid"
  return 1
}

for signal in HUP INT PIPE TERM; do
  dir=$work/$signal
  start "$dir" '' || continue
  kill -s "$signal" "$pid"
  wait "$pid"
  status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || fail "SIG$signal: status $status, expected $expected"
  leftover=$(cd "$dir" && ls -- *.tmp* 2> /dev/null)
  [ -z "$leftover" ] || fail "SIG$signal: temporary files left: $leftover"
  [ "$(cat "$dir/tmpAssign.txt")" = previous ] || fail "SIG$signal: tmpAssign.txt was replaced"
done

# Ignored by the caller, as under nohup: the run goes on to its end.
dir=$work/ignored
if start "$dir" HUP; then
  kill -s HUP "$pid"
  sleep 0.2
  kill -0 "$pid" 2> /dev/null || fail "an ignored SIGHUP ended the run"
  cat "$dir/prog.fifo" > "$dir/prog.txt"
  wait "$pid"
  status=$?
  [ "$status" = 0 ] || fail "ignored SIGHUP: status $status"
  grep -aq '^OBJ:' "$dir/prog.txt" || fail "ignored SIGHUP: no program read from the FIFO"
fi

[ "$failures" = 0 ] && echo "every signal left no temporary file"
exit $((failures != 0))
