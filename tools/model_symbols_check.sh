#!/usr/bin/env bash
# The model libraries as the linker sees them: no symbol that a model library (or the text
# library, which every model links) leaves undefined may be one that an interactive library of
# sysui defines. The layering check holds what the CMake files and the includes say; this holds
# what the built archives do, so that a model file that declares an interactive function itself
# and calls it fails too.
#
# usage: model_symbols_check.sh NM LAYERCHECK SOURCE_ROOT LIBRARY_FILES
#   NM             the build's nm
#   LAYERCHECK     tools/layercheck, whose --libraries names the model, text and interactive
#                  libraries of SOURCE_ROOT's CMake files
#   LIBRARY_FILES  "NAME PATH" of every static library of the build, one a line
# Prints "LIBRARY calls SYMBOL of INTERACTIVE" for each such symbol. Exit status 0 when there is
# none, 1 when there is one or a model library has no archive, 2 on bad usage.
set -euo pipefail
if [ $# != 4 ]; then
    echo "usage: model_symbols_check.sh NM LAYERCHECK SOURCE_ROOT LIBRARY_FILES" >&2
    exit 2
fi
nm=$1 layercheck=$2 root=$3 files=$4
export LC_ALL=C

declare -A archive
while read -r name path; do archive[$name]=$path; done <"$files"
checked=() interactive=()
while read -r kind name; do
    case $kind in
    model | text) checked+=("$name") ;;
    interactive) interactive+=("$name") ;;
    esac
done < <("$layercheck" --libraries "$root")

defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
# The strong definitions of the interactive libraries (an interface library has no archive).
for name in "${interactive[@]}"; do
    [ -n "${archive[$name]:-}" ] || continue
    "$nm" -g --defined-only "${archive[$name]}" |
        awk -v lib="$name" 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3, lib }'
done | sort -u >"$defined"

status=0
for name in "${checked[@]}"; do
    path=${archive[$name]:-}
    if [ -z "$path" ] || [ ! -f "$path" ]; then
        echo "$name: no archive"
        status=1
        continue
    fi
    calls=$("$nm" -u "$path" | awk 'NF == 2 && $1 == "U" { print $2 }' | sort -u |
        join - "$defined" || true)
    [ -n "$calls" ] || continue
    status=1
    while read -r symbol lib; do
        echo "$name calls $(c++filt "$symbol" 2>/dev/null || echo "$symbol") of $lib"
    done <<<"$calls"
done
exit $status
