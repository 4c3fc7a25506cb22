#!/usr/bin/env bash
# The folders of the compiler stand in layers, from the floor up:
#   core < language < preproc < parser < backend, web < driver
# A folder includes only its own headers and those of the folders below it;
# backend and web stand side by side and may include each other. Inside
# parser the rooms stand in floors the same way:
#   grammar < objects < parser itself (the drivers and the walker) < rules
# No include runs up.
set -u
top=$1
fail=0
# FOLDER ALLOWED...: every include of a compiler folder in FOLDER must name
# FOLDER itself or one of ALLOWED.
layer() {
  local folder=$1 hits
  shift
  local allowed
  allowed=$(printf '%s|' "$folder" "$@")
  allowed=${allowed%|}
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(core|language|preproc|parser|backend|web|driver)/" \
           "$top/compiler/$folder" --include='*.h' --include='*.cpp' |
         grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)/")
  if [ -n "$hits" ]; then
    echo "compiler/$folder may include only $allowed:"
    echo "$hits"
    fail=1
  fi
}
layer core
layer language core
layer preproc core language
layer parser core language preproc
layer backend core language preproc parser web
layer web core language preproc parser backend
layer driver core language preproc parser backend web
# A folder of the compiler that the list above does not name would go
# unchecked.
for dir in "$top"/compiler/*/; do
  case $(basename "$dir") in
    core|language|preproc|parser|backend|web|driver) ;;
    *) echo "compiler/$(basename "$dir") has no place in the layers"; fail=1 ;;
  esac
done

# ROOM BELOW...: every include of a parser room in a file of ROOM must name
# ROOM itself or one of the rooms BELOW; "." is parser itself, the files
# directly in compiler/parser.
room() {
  local room=$1 where alternatives="" r files hits
  shift
  for r in "$room" "$@"; do
    if [ "$r" = . ]; then alternatives+='[^/"]*"|'; else alternatives+="$r/|"; fi
  done
  alternatives=${alternatives%|}
  if [ "$room" = . ]; then
    where=compiler/parser
    files=$(find "$top/compiler/parser" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
  else
    where=compiler/parser/$room
    files=$(find "$top/$where" -type f \( -name '*.h' -o -name '*.cpp' \))
  fi
  [ -n "$files" ] || return 0
  # shellcheck disable=SC2086
  hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"parser/" $files /dev/null |
         grep -vE "#[[:space:]]*include[[:space:]]*\"parser/($alternatives)")
  if [ -n "$hits" ]; then
    echo "$where may include only the parser rooms $room${*:+ $*}:"
    echo "$hits"
    fail=1
  fi
}
room grammar
room objects grammar
room . grammar objects
room rules grammar objects .
# A room of the parser that the list above does not name would go unchecked.
for dir in "$top"/compiler/parser/*/; do
  [ -d "$dir" ] || continue
  case $(basename "$dir") in
    grammar|objects|rules) ;;
    *) echo "compiler/parser/$(basename "$dir") has no place in the parser's floors"; fail=1 ;;
  esac
done
[ "$fail" = 0 ] && echo "include layers hold"
exit "$fail"
