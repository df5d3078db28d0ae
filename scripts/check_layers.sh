#!/usr/bin/env bash
# Checks that every #include between the code's folders runs one way, from the top down:
#   templates/ -> front/ -> transfer/ -> formats/ -> table/ -> platform/
# A folder may include itself and anything below it, never anything above. igb/, the IGB
# reader, stands above platform/ only and is used by templates/ alone: Texmonger itself
# never reads an IGB file's structure. tests/, fuzz/ and bench/ stand outside the order and
# may include any folder.
# Usage: check_layers.sh [REPO-FOLDER]; prints each include that runs backwards, and fails.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
layers=(platform igb table formats transfer front templates)
rank() {
    local i
    for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}
wrong=0
for folder in "${layers[@]}"; do
    own=$(rank "$folder")
    while IFS=: read -r file line text; do
        included=$(sed -E 's/^#include "([^/"]+)\/.*/\1/' <<<"$text")
        theirs=$(rank "$included")
        if [ "$theirs" -gt "$own" ]; then
            echo "$file:$line: $folder/ includes $included/, which is above it: $text"
            wrong=$((wrong + 1))
        elif [ "$included" = igb ] && [ "$folder" != igb ] && [ "$folder" != templates ]; then
            echo "$file:$line: $folder/ includes igb/, which only templates/ may use: $text"
            wrong=$((wrong + 1))
        fi
    done < <(git ls-files "$folder/*.cpp" "$folder/*.h" | xargs grep -n '^#include "[^/"]*/' /dev/null || true)
done
if [ "$wrong" -ne 0 ]; then
    echo "$wrong include(s) run against the layer order"
    exit 1
fi
echo "includes run one way: ${layers[*]} (each may use those before it)"
