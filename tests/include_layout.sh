#!/usr/bin/env bash
# The folders of the compiler stand in layers: core (messages, exits,
# settings) includes no other folder; language, preproc, parser, backend and
# web include core and each other, never driver, which sits on top.
set -u
top=$1
fail=0
below() {  # FOLDER PATTERN: includes of FOLDER that match PATTERN are wrong
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)/" "$top/compiler/$1" --include='*.h' --include='*.cpp')
  if [ -n "$hits" ]; then
    echo "compiler/$1 must not include $2:"
    echo "$hits"
    fail=1
  fi
}
below core 'driver|language|parser|backend|preproc|web'
for folder in language preproc parser backend web; do below "$folder" driver; done
[ "$fail" = 0 ] && echo "include layers hold"
exit "$fail"
