#!/usr/bin/env bash
# The layout table of docs/developing.md names every folder of the compiler and every
# sub-folder of one (the rooms of compiler/parser), and nothing that is not
# there.
set -u
top=$1
table=$(sed -n '/^## Layout/,/^## /p' "$top/docs/developing.md" | grep -oE '^\| `compiler/[a-z_/]+`' |
        sed -E 's/^\| `(.*)`$/\1/' | sort)
folders=$(cd "$top" && find compiler -mindepth 1 -maxdepth 2 -type d | sort)
missing=$(comm -13 <(echo "$table") <(echo "$folders"))
stale=$(comm -23 <(echo "$table") <(echo "$folders"))
fail=0
[ -n "$missing" ] && { echo "not in the layout table of docs/developing.md:"; echo "$missing"; fail=1; }
[ -n "$stale" ] && { echo "in the layout table of docs/developing.md but not a folder:"; echo "$stale"; fail=1; }
[ "$fail" = 0 ] && echo "the layout table names every folder"
exit "$fail"
