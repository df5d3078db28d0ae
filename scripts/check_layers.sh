#!/usr/bin/env bash
# Checks that every #include between the code's folders runs one way, from the top down:
#   templates/ -> front/ -> transfer/ -> formats/ -> table/ -> platform/
# A folder may include itself and anything below it, never anything above. igb/, the IGB
# reader, stands above platform/ only and is used by templates/ alone: Texmonger itself
# never reads an IGB file's structure. tests/, fuzz/ and bench/ stand outside the order and
# may include any folder; no product folder may include them.
# Every form counts: quotes or angle brackets, spaces around the '#', a path through "../"
# or from the file's own folder. The build holds the same order (one library per folder).
# Usage: check_layers.sh [REPO-FOLDER]; prints each include that runs backwards, and fails.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
root=$(pwd -P)
layers=(platform igb table formats transfer front templates)
outside=(tests fuzz bench examples docs)
rank() {
    local i
    for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}
# The repository folder that an include in `file` reaches, or nothing for a header of the
# system or of stb. A quoted name is looked for beside the file first, as compilers do.
reached_folder() {
    local file=$1 form=$2 name=$3 path=""
    if [ "$form" = '"' ] && [ -e "${file%/*}/$name" ]; then
        path=$(realpath -m "${file%/*}/$name")
    elif [[ "$name" == */* ]] && [ -e "$name" ]; then
        path=$(realpath -m "$name")
    fi
    case "$path" in
        "$root"/*) path=${path#"$root"/}; [ "${path%%/*}" != "$path" ] && echo "${path%%/*}" ;;
    esac
    return 0
}
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'
wrong=0
refuse() {
    echo "$1"
    wrong=$((wrong + 1))
}
for folder in "${layers[@]}"; do
    own=$(rank "$folder")
    while IFS=: read -r file line text; do
        [[ "$text" =~ $pattern ]] || continue
        included=$(reached_folder "$file" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
        [ -z "$included" ] && continue
        theirs=$(rank "$included")
        if [ "$theirs" -gt "$own" ]; then
            refuse "$file:$line: $folder/ includes $included/, which is above it: $text"
        elif [ "$included" = igb ] && [ "$folder" != igb ] && [ "$folder" != templates ]; then
            refuse "$file:$line: $folder/ includes igb/, which only templates/ may use: $text"
        elif [ "$theirs" -lt 0 ] && [[ " ${outside[*]} " == *" $included "* ]] &&
            [[ "$file" != *_test.cpp ]]; then
            refuse "$file:$line: $folder/ includes $included/, which product code may not use: $text"
        fi
    done < <(git ls-files "$folder/*.cpp" "$folder/*.h" |
        xargs grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' /dev/null || true)
done
if [ "$wrong" -ne 0 ]; then
    echo "$wrong include(s) run against the layer order"
    exit 1
fi
echo "includes run one way: ${layers[*]} (each may use those before it)"
